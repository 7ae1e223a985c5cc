#include "Waypoint/TabAirportReader.h"
#include "Waypoint/TabCoordinates.h"
#include "Waypoint/TabWaypointReader.h"

#include "Toolkit/Exceptions.h"
#include "Waypoint/Airport.h"
#include "Waypoint/GeoDB.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A database returned by a reader, with the objects it holds destroyed at the end.
struct OwnedDB {
    std::unique_ptr<GeoDB> db;
    explicit OwnedDB(GeoDB* d) : db(d) {}
    ~OwnedDB() {
        if (db)
            for (Positionable* p : db->getAllPoints()) delete p;
    }
    // Waypoints by name.
    std::map<std::string, const Waypoint*> byName() const {
        std::map<std::string, const Waypoint*> m;
        for (Positionable* p : db->getAllPoints()) {
            auto* w = dynamic_cast<const Waypoint*>(p);
            m[w->getName()] = w;
        }
        return m;
    }
};

std::string errorOf(GeoDB* (*read)(const std::string&), const std::string& path) {
    try {
        OwnedDB db(read(path));
        return "";
    } catch (const Exception& e) {
        return e.what();
    }
}

}  // namespace

TEST(TabCoordinates, DegreeMinuteSecondTexts) {
    EXPECT_DOUBLE_EQ(tabcoord::parseLatitude("N4530000"), 45.5);
    EXPECT_DOUBLE_EQ(tabcoord::parseLatitude("S4530000"), -45.5);
    EXPECT_DOUBLE_EQ(tabcoord::parseLatitude("n4530000"), -45.5);
    EXPECT_DOUBLE_EQ(tabcoord::parseLongitude("E0063015000"), 6 + 30 / 60.0 + 15 / 3600.0);
    EXPECT_DOUBLE_EQ(tabcoord::parseLongitude("W0063015000"), -(6 + 30 / 60.0 + 15 / 3600.0));
    EXPECT_DOUBLE_EQ(tabcoord::parseLatitude("N45"), 45.0);  // padded with zeros
    EXPECT_DOUBLE_EQ(tabcoord::parseLatitude(""), -0.0);
    EXPECT_DOUBLE_EQ(tabcoord::parseLongitude(""), -0.0);
}

TEST(TabAirportReader, ReadsAirportsInMetres) {
    TempDir dir;
    writeFile(dir.file("a.txt"),
              "NAME\tLAT\tLON\tELEV\n"
              "Sion\tN4613000\tE0072000000\t1000\n"
              "Nowhere\tN4500000\tE0060000000\t\n"
              "Bad\tN9999999999\tE0060000000\t1\n"
              "Last\tS1000000\tW0100000000\tfoo");  // no final line feed: still read
    OwnedDB db(TabAirportReader::read(dir.file("a.txt")));
    auto m = db.byName();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NE(dynamic_cast<const Airport*>(m["Sion"]), nullptr);
    EXPECT_DOUBLE_EQ(m["Sion"]->getPosition().lat, 46 + 13 / 60.0);
    EXPECT_DOUBLE_EQ(m["Sion"]->getPosition().lon, 7 + 20 / 60.0);
    EXPECT_DOUBLE_EQ(m["Sion"]->getPosition().alt, 304.8);
    EXPECT_TRUE(std::isnan(m["Nowhere"]->getPosition().alt));
    EXPECT_TRUE(std::isnan(m["Last"]->getPosition().alt));
    EXPECT_DOUBLE_EQ(m["Last"]->getPosition().lat, -10);
}

TEST(TabAirportReader, Errors) {
    TempDir dir;
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"NAME\tLAT\nA\tN1\n", "Could not parse airports because there is no 'LON' column in file : " + dir.file("t")},
        {"NAME\tLAT\tLON\nA\tN1\n", "Wrong number of fields at line 2"},
        // The repeated LAT leaves three fields per record and NAME in a fourth column; the record's
        // airport must not be left behind (the sanitizer build sees a leak).
        {"LAT\tLAT\tLON\tNAME\nN1\tE1\tW1\n", "Missing field at line 2"},
    };
    for (const auto& c : cases) {
        writeFile(dir.file("t"), c.text);
        EXPECT_EQ(errorOf(&TabAirportReader::read, dir.file("t")), c.error) << c.text;
    }
}

TEST(TabWaypointReader, PrefersDecimalColumns) {
    TempDir dir;
    writeFile(dir.file("w.txt"), "LAT\tLON\tNAME\tDLAT\tDLON\tELEV\n"
                                 "N1000000\tE0010000000\tA\t45.25\t-6.5\t1200\n"
                                 "N1000000\tE0010000000\tB\tabc\t6.5\t\n"
                                 "N1000000\tE0010000000\tC\t-91\t181\t1\n"
                                 "N1000000\tE0010000000\tD\t46\t7\tx\n");
    OwnedDB db(TabWaypointReader::read(dir.file("w.txt")));
    auto m = db.byName();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_DOUBLE_EQ(m["A"]->getPosition().lat, 45.25);
    EXPECT_DOUBLE_EQ(m["A"]->getPosition().lon, -6.5);
    EXPECT_DOUBLE_EQ(m["A"]->getPosition().alt, 1200);
    EXPECT_EQ(m["A"]->getTime(), 0);
    EXPECT_TRUE(std::isnan(m["D"]->getPosition().alt));
}

TEST(TabWaypointReader, Errors) {
    TempDir dir;
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"", "Error reading first line"},
        {"LAT\tLON\nN1\tE1\n",
         "Could not parse waypoints because there is no 'NAME' column in file : " + dir.file("t")},
        {"NAME\tLAT\nA\tN1\n",
         "Could not parse waypoints because there is no 'DLAT' and 'DLON' (or 'LAT' and 'LON') columns in file : " +
             dir.file("t")},
        {"NAME\tLAT\tLON\tELEV\nA\tN1\tE1\n", "Wrong number of fields at line 2"},
        {"NAME\tLAT\tLON\nA\tN1\tE1\nB\tN1\n", "Wrong number of fields at line 3"},
        // The repeated LAT leaves three fields per record and NAME in a fourth column.
        {"LAT\tLAT\tLON\tNAME\nN1\tE1\tW1\n", "Missing field at line 2"},
    };
    for (const auto& c : cases) {
        writeFile(dir.file("t"), c.text);
        EXPECT_EQ(errorOf(&TabWaypointReader::read, dir.file("t")), c.error) << c.text;
    }
    EXPECT_EQ(errorOf(&TabWaypointReader::read, dir.file("missing")),
              "Could not open input file: " + dir.file("missing"));
}

TEST(TabReaders, SharedFilesGiveAResultOrAClearError) {
    for (const char* folder : {"waypoints", "malformed/waypoints"}) {
        const auto dir = testsupport::sharedData(folder);
        SKIP_IF_MISSING(dir);
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            for (auto read : {&TabWaypointReader::read, &TabAirportReader::read}) {
                try {
                    OwnedDB db(read(entry.path().string()));
                    for (Positionable* p : db.db->getAllPoints()) {
                        const GTCoordinates& pos = p->getPosition();
                        EXPECT_TRUE(std::fabs(pos.lat) <= 90 && std::fabs(pos.lon) <= 180) << entry.path();
                        EXPECT_FALSE(std::isinf(pos.alt)) << entry.path();
                    }
                } catch (const BadDataException&) {
                }
            }
        }
    }
}

TEST(TabReaders, MalformedTablesAsDocumented) {
    const auto dir = testsupport::sharedData("malformed/waypoints");
    SKIP_IF_MISSING(dir);
    const auto path = [&](const char* f) { return (dir / f).string(); };
    EXPECT_EQ(errorOf(&TabWaypointReader::read, path("wpt-wrong-field-count.txt")), "Wrong number of fields at line 3");
    EXPECT_EQ(errorOf(&TabWaypointReader::read, path("wpt-duplicate-columns.txt")), "Wrong number of fields at line 2");
    EXPECT_EQ(errorOf(&TabWaypointReader::read, path("wpt-empty.txt")), "Error reading first line");
    EXPECT_EQ(errorOf(&TabWaypointReader::read, path("wpt-header-only.txt")), "");
    EXPECT_NE(errorOf(&TabAirportReader::read, path("airports-missing-columns.txt")), "");
    OwnedDB crlf(TabWaypointReader::read(path("wpt-crlf.txt")));
    for (Positionable* p : crlf.db->getAllPoints()) EXPECT_TRUE(std::isnan(p->getPosition().alt));
}
