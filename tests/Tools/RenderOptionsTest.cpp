#include "RenderOptions.h"

#include "Toolkit/Exceptions.h"

#include <gtest/gtest.h>

TEST(RenderOptions, DefaultsAndEveryOption) {
    const RenderOptions d = parseRenderOptions({"-o", "out.png", "flight.igc"});
    EXPECT_EQ(d.output, "out.png");
    ASSERT_EQ(d.files.size(), 1u);
    EXPECT_EQ(d.width, RenderOptions::DEFAULT_WIDTH);
    EXPECT_TRUE(std::isnan(d.distance));
    EXPECT_TRUE(std::isnan(d.verticalScale));
    EXPECT_FALSE(d.vario);
    EXPECT_TRUE(d.map.empty());
    EXPECT_TRUE(d.xcRules.empty());
    EXPECT_EQ(parseRenderOptions({"-o", "out.png", "--xc", "XContest", "f.igc"}).xcRules, "xcontest");

    const RenderOptions o = parseRenderOptions(
        {"a.igc",  "--size", "640x480",          "--theta", "30",      "--phi", "-70",  "--distance",  "25000",
         "--zoom", "2",      "--vertical-scale", "1.5",     "--vario", "--map", "auto", "--map-decal", "--output",
         "p.png",  "b.gpx"});
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_FLOAT_EQ(o.theta, 30);
    EXPECT_FLOAT_EQ(o.phi, -70);
    EXPECT_FLOAT_EQ(o.distance, 25000);
    EXPECT_FLOAT_EQ(o.zoom, 2);
    EXPECT_FLOAT_EQ(o.verticalScale, 1.5f);
    EXPECT_TRUE(o.vario);
    EXPECT_EQ(o.map, "auto");
    EXPECT_TRUE(o.mapDecal);
    EXPECT_EQ(o.output, "p.png");
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.igc", "b.gpx"}));
}

TEST(RenderOptions, TerrainSourceAndOffline) {
    const RenderOptions d = parseRenderOptions({"-o", "out.png", "flight.igc"});
    EXPECT_TRUE(d.terrainSource.empty());
    EXPECT_FALSE(d.offline);
    const RenderOptions o =
        parseRenderOptions({"-o", "out.png", "--terrain-source", "Copernicus", "--offline", "flight.igc"});
    EXPECT_EQ(o.terrainSource, "Copernicus");
    EXPECT_TRUE(o.offline);
    EXPECT_EQ(
        parseRenderOptions({"-o", "p.png", "--terrain-source", "http://127.0.0.1:1/{tile}.hgt", "f.igc"}).terrainSource,
        "http://127.0.0.1:1/{tile}.hgt");
}

TEST(RenderOptions, HelpNeedsNothingElse) {
    EXPECT_TRUE(parseRenderOptions({"--help"}).help);
    EXPECT_TRUE(parseRenderOptions({"-h"}).help);
}

TEST(RenderOptions, BadArgumentsAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {},                                         // nothing to do
        {"a.igc"},                                  // no output
        {"-o", "p.png"},                            // no file
        {"-o"},                                     // missing value
        {"-o", "p.png", "a.igc", "--size", "640"},  // no height
        {"-o", "p.png", "a.igc", "--size", "0x10"},
        {"-o", "p.png", "a.igc", "--size", "99999x10"},
        {"-o", "p.png", "a.igc", "--size", "12x"},
        {"-o", "p.png", "a.igc", "--theta", "north"},
        {"-o", "p.png", "a.igc", "--phi", "1e999"},
        {"-o", "p.png", "a.igc", "--distance", "-5"},
        {"-o", "p.png", "a.igc", "--zoom", "0"},
        {"-o", "p.png", "a.igc", "--vertical-scale", "0"},
        {"-o", "p.png", "a.igc", "--bogus"},
        {"-o", "p.png", "a.igc", "--xc", "cfd"},
        {"-o", "p.png", "a.igc", "--xc"},
        {"-o", "p.png", "a.igc", "--terrain-source"},
        {"-o", "p.png", "a.igc", "--terrain-source", "ftp://host/{tile}.hgt"},
        {"-o", "p.png", "a.igc", "--terrain-source", "srtm"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_THROW(parseRenderOptions(args), IllegalArgumentException) << joined;
    }
}
