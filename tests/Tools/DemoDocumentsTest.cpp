#include "DemoDocuments.h"
#include "DemoFixture.h"
#include "DemoFlight.h"
#include "DemoTerrain.h"

#include "Document/SVDocument.h"
#include "Elevation/Elevation.h"
#include "Tracks/GPXFormat.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "Waypoint/Waypoint.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

using demo::DemoDocuments;
using demo::DemoFlight;
using demo::DemoTerrain;

using demotest::flight;
using demotest::terrain;

TEST(DemoDocuments, TheIGCLogReadsBackAsTheFlight) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Flights/demo.igc");
    DemoDocuments::writeFlightIGC(flight(), path);
    std::istringstream in(testsupport::readFile(path));
    std::unique_ptr<SVDocument> doc(IGCFormat().openDocument(in));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->getTrackNumber(), 1u);
    const Track& track = *doc->getTrack(0);
    ASSERT_EQ(track.size(), flight().fixes().size());
    EXPECT_TRUE(doc->isCreatedWithThisProgram());
    EXPECT_EQ(track.getPilot(), flight().pilot());
    EXPECT_EQ(track.getType(), flight().gliderType());
    EXPECT_EQ(track.getComment(), flight().comment());
    ASSERT_EQ(track.getTurnpoints().size(), flight().waypoints().size());
    EXPECT_EQ(track.getTurnpoints().front()->getName(), "Take-off");
    for (std::size_t i = 0; i < track.size(); i += 250) {
        const auto& f = flight().fixes()[i];
        EXPECT_EQ(track[i]->time, f.time);
        EXPECT_NEAR(track[i]->lat, f.latitude, 1e-5);
        EXPECT_NEAR(track[i]->lon, f.longitude, 1e-5);
        ASSERT_TRUE(track[i]->altValid);
        // The reader prefers the GPS altitudes.
        EXPECT_EQ(track[i]->alt, std::trunc(static_cast<float>(f.gpsAltitude)));
    }
}

TEST(DemoDocuments, BRecordsCarryPressureAndGpsAltitudes) {
    const std::string igc = DemoDocuments::flightIGC(flight());
    std::istringstream in(igc);
    std::string line;
    std::size_t fix = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != 'B') continue;
        const auto& f = flight().fixes()[fix++];
        ASSERT_GE(line.size(), 35u);
        EXPECT_EQ(std::stoi(line.substr(25, 5)), static_cast<int>(std::trunc(f.pressureAltitude))) << line;
        EXPECT_EQ(std::stoi(line.substr(30, 5)), static_cast<int>(std::trunc(static_cast<float>(f.gpsAltitude))))
            << line;
    }
    EXPECT_EQ(fix, flight().fixes().size());
}

TEST(DemoDocuments, TheElevationCatalogueReadsTheDemoDem) {
    testsupport::TempDir dir;
    terrain().writeDem(dir.file("DEMs"), "DemoValley");
    Elevation& elevation = Elevation::shared();
    elevation.scanDir(dir.file("DEMs"));
    ASSERT_EQ(elevation.numberOfDEMs(), 1);
    // The flight's area with a margin, as the scene asks for it.
    ASSERT_TRUE(elevation.loadArea(GTRectangle(9.70, 46.60, 0.40, 0.20)));
    for (std::size_t i = 0; i < flight().fixes().size(); i += 400) {
        const auto& f = flight().fixes()[i];
        EXPECT_NEAR(elevation.getElevation(f.latitude, f.longitude), terrain().gridHeightAtGeo(f.latitude, f.longitude),
                    60.0);
    }
}

TEST(DemoDocuments, TheWaypointsReadBackFromGpx) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Waypoints/demo.gpx");
    DemoDocuments::writeWaypointsGPX(flight(), path);
    std::istringstream in(testsupport::readFile(path));
    std::unique_ptr<SVDocument> doc(GPXFormat().readDocument(in));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->getTrackNumber(), 0u);
    const auto& list = doc->getWaypointList();
    ASSERT_EQ(list.size(), flight().waypoints().size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& want = flight().waypoints()[i];
        EXPECT_EQ(list[i]->getName(), want.name);
        EXPECT_EQ(list[i]->getSymbol(), want.symbol);
        EXPECT_EQ(list[i]->getDescription(), want.description);
        EXPECT_NEAR(list[i]->getPosition().lat, want.latitude, 1e-7);
        EXPECT_NEAR(list[i]->getPosition().lon, want.longitude, 1e-7);
        EXPECT_NEAR(list[i]->getPosition().alt, want.altitude, 1e-6);
    }
    EXPECT_VALID_GPX_FILE(path);
}
