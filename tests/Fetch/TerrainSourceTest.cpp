#include "Fetch/TerrainSource.h"
#include "Fetch/TerrainTiles.h"
#include "Toolkit/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TerrainTiles, NamesAndDigitsOfEachHemisphere) {
    struct Case {
        TileKey tile;
        const char* name;
        const char* lat;
        const char* lon;
    };
    const Case cases[] = {{{42, 1}, "N42E001", "42", "001"},   {{-5, -73}, "S05W073", "05", "073"},
                          {{0, 0}, "N00E000", "00", "000"},    {{-1, -1}, "S01W001", "01", "001"},
                          {{89, 179}, "N89E179", "89", "179"}, {{-90, -180}, "S90W180", "90", "180"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.tile.name(), c.name);
        EXPECT_EQ(c.tile.latDigits(), c.lat) << c.name;
        EXPECT_EQ(c.tile.lonDigits(), c.lon) << c.name;
    }
}

TEST(TerrainTiles, ExpandsEveryPlaceholderEveryTime) {
    EXPECT_EQ(expandTemplate("http://h/{NS}{lat}/{tile}.hgt?{EW}{lon}&t={tile}&x={other}", {-5, -73}),
              "http://h/S05/S05W073.hgt?W073&t=S05W073&x={other}");
}

TEST(TerrainTiles, CoversTheAreaWithWholeTiles) {
    // Across the equator and the prime meridian; an edge on a whole degree.
    std::vector<TileKey> tiles = tilesCovering({-0.5, -0.2, 1.0, 0.3});
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles.front().name(), "S01W001");
    EXPECT_EQ(tiles.back().name(), "N00E001");
    // The antimeridian and the pole stay inside the globe.
    tiles = tilesCovering({179.5, 89.5, 180.0, 90.0});
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles.front().name(), "N89E179");
}

TEST(TerrainTiles, MarginGrowsTheAreaAndStaysOnTheGlobe) {
    const GeoBox box = GeoBox{1.5, 42.5, 1.6, 42.6}.withMargin(11.132);
    EXPECT_NEAR(box.south, 42.4, 1e-9);
    EXPECT_NEAR(box.north, 42.7, 1e-9);
    EXPECT_GT(1.5 - box.west, 0.1);  // a degree of longitude is shorter at 42 degrees
    const GeoBox polar = GeoBox{-179.9, 89.9, 179.9, 90.0}.withMargin(50);
    EXPECT_TRUE(polar.isValid());
}

TEST(TerrainTiles, RefusesInvalidOrHugeAreas) {
    EXPECT_THROW(tilesCovering({2, 40, 1, 41}), IllegalArgumentException);
    EXPECT_THROW(tilesCovering({0, 0, NAN, 1}), IllegalArgumentException);
    EXPECT_THROW(tilesCovering({0, 0, 10, 10}), IllegalArgumentException);  // 121 tiles
    EXPECT_EQ(tilesCovering({0, 0, 10, 10}, 121).size(), 121u);
}

TEST(TerrainSource, PresetsHaveHttpsAddressesKindsAndAttribution) {
    const TerrainSource copernicus = TerrainSource::fromText("Copernicus");
    EXPECT_EQ(copernicus.kind, TerrainSource::CloudGeoTiff);
    EXPECT_EQ(expandTemplate(copernicus.urlTemplate, {42, 1}),
              "https://copernicus-dem-30m.s3.amazonaws.com/Copernicus_DSM_COG_10_N42_00_E001_00_DEM/"
              "Copernicus_DSM_COG_10_N42_00_E001_00_DEM.tif");
    const TerrainSource skadi = TerrainSource::fromText("terrain-tiles");
    EXPECT_EQ(skadi.kind, TerrainSource::SrtmGzip);
    EXPECT_EQ(expandTemplate(skadi.urlTemplate, {-5, -73}),
              "https://s3.amazonaws.com/elevation-tiles-prod/skadi/S05/S05W073.hgt.gz");
    for (const TerrainSource& preset : TerrainSource::presets()) {
        EXPECT_FALSE(preset.attribution.empty()) << preset.name;
        EXPECT_EQ(preset.licence.rfind("https://", 0), 0u) << preset.name;
    }
}

TEST(TerrainSource, TypedTemplatesTellTheirKindOrAreRefused) {
    struct Case {
        const char* text;
        bool accepted;
        TerrainSource::Kind kind;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/{tile}.hgt", true, TerrainSource::SrtmTile},
        {"HTTPS://example.org/{tile}.HGT.ZIP?key=1", true, TerrainSource::SrtmZip},
        {"https://example.org/{NS}{lat}/{tile}.hgt.gz", true, TerrainSource::SrtmGzip},
        {"https://example.org/{lat}_{lon}.tiff", true, TerrainSource::CloudGeoTiff},
        {"ftp://example.org/{tile}.hgt", false, TerrainSource::SrtmTile},
        {"file:///tmp/{tile}.hgt", false, TerrainSource::SrtmTile},
        {"/tmp/{tile}.hgt", false, TerrainSource::SrtmTile},
        {"", false, TerrainSource::SrtmTile},
        {"https://example.org/N42E001.hgt", false, TerrainSource::SrtmTile},  // no placeholder
        {"https://example.org/{tile}.png", false, TerrainSource::SrtmTile},
    };
    for (const Case& c : cases) {
        if (!c.accepted) {
            EXPECT_THROW(TerrainSource::fromText(c.text), IllegalArgumentException) << c.text;
            continue;
        }
        const TerrainSource source = TerrainSource::fromText(c.text);
        EXPECT_EQ(source.kind, c.kind) << c.text;
        EXPECT_EQ(source.urlTemplate, c.text);
        EXPECT_TRUE(source.name.empty());
    }
}
