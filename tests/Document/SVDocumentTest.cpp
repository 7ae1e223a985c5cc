#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Document/DocumentFormat.h"
#include "Document/DocumentFormats.h"
#include "Document/DocumentScene.h"
#include "Document/SVDocument.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

namespace {

struct Recorder : GTObserver {
    std::vector<std::string> changes;
    void update(GTObservable*, const char* change) override { changes.emplace_back(change); }
};

// Stands in for the 3D scene: renderers are plain tokens, every call is logged.
struct FakeScene : DocumentScene {
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<int>> tokens;
    unsigned nextId = 0;

    void* token() {
        tokens.push_back(std::make_unique<int>(0));
        return tokens.back().get();
    }
    WaypointsRender* createWaypointsRender(SVDocument&, SimpleGeoDB&) override {
        calls.push_back("createWaypointsRender");
        return static_cast<WaypointsRender*>(token());
    }
    TrackRender* createTrackRender(SVDocument&, Track&) override {
        calls.push_back("createTrackRender");
        return static_cast<TrackRender*>(token());
    }
    void destroyWaypointsRender(WaypointsRender*) override { calls.push_back("destroyWaypointsRender"); }
    void destroyTrackRender(TrackRender*) override { calls.push_back("destroyTrackRender"); }
    unsigned waypointAdded(WaypointsRender*, Waypoint*) override {
        calls.push_back("waypointAdded");
        return ++nextId;
    }
    unsigned waypointDeleted(WaypointsRender*, Waypoint*) override {
        calls.push_back("waypointDeleted");
        return nextId > 1 ? --nextId : 0;
    }
    void waypointModified(WaypointsRender*, Waypoint*) override { calls.push_back("waypointModified"); }
    void verticalScaleChanged(WaypointsRender*) override { calls.push_back("verticalScaleChanged"); }
    void selectTrack(TrackRender*) override { calls.push_back("selectTrack"); }
    void selectWaypoint(WaypointsRender*, unsigned id) override {
        calls.push_back("selectWaypoint " + std::to_string(id));
    }
    void clearSelection() override { calls.push_back("clearSelection"); }
    void setNeedsDisplay() override { calls.push_back("setNeedsDisplay"); }
    void recomputeBoundingBox() override { calls.push_back("recomputeBoundingBox"); }
};

Track* trackWithFix() {
    auto* t = new Track();
    auto* p = new TrackPoint(0, 45.0f, 6.0f, 100.0f);
    p->setTrack(t);
    t->push_back(p);
    return t;
}

}  // namespace

TEST(SVDocument, NewDocumentIsEmpty) {
    SVDocument doc;
    EXPECT_EQ(doc.getTrackNumber(), 0u);
    EXPECT_EQ(doc.getWaypoints().size(), 0u);
    EXPECT_TRUE(doc.isCreatedWithThisProgram());
    EXPECT_EQ(doc.getWaypointsRender(), nullptr);
    EXPECT_THROW(doc.getTrack(0), std::out_of_range);
}

TEST(SVDocument, TracksAndTheirNotices) {
    SVDocument doc;
    Recorder r;
    doc.addObserver(&r, GTObservable::PRIORITY_NORMAL);
    doc.addTrack(nullptr);
    EXPECT_TRUE(r.changes.empty());
    EXPECT_EQ(doc.getTrackNumber(), 0u);
    doc.addTrack(trackWithFix());
    doc.addTrack(new Track());
    EXPECT_EQ(r.changes, std::vector<std::string>({"", ""}));
    EXPECT_EQ(doc.getTrackNumber(), 2u);
    EXPECT_THROW(doc.getTrack(2), std::out_of_range);
    EXPECT_THROW(doc.getTrackRender(2), std::out_of_range);
    EXPECT_EQ(doc.getTrackRender(1), nullptr);
    // A track's change reaches the document's observers under its own name.
    doc.getTrack(0)->setPilot("x");
    EXPECT_EQ(r.changes.back(), "METADATA_CHANGE");
    doc.removeObserver(&r);
}

TEST(SVDocument, WaypointsKeepTheirOrderAndAreOwned) {
    SVDocument doc;
    Recorder r;
    doc.addObserver(&r, GTObservable::PRIORITY_NORMAL);
    std::vector<Waypoint*> ws;
    for (int i = 0; i < 5; ++i) {
        ws.push_back(new WaypointImpl("W" + std::to_string(i), GTCoordinates(45 + i, 6, 0)));
        doc.addWaypoint(ws.back(), i == 4);
    }
    doc.addWaypoint(ws[0], false);  // already there
    doc.addWaypoint(nullptr, false);
    EXPECT_EQ(doc.getWaypoints().size(), 5u);
    EXPECT_EQ(doc.getWaypointList(), ws);
    EXPECT_EQ(r.changes, std::vector<std::string>({"WAYPOINT_ADDED"}));
    doc.deleteWaypoint(ws[2], true);
    ws.erase(ws.begin() + 2);
    EXPECT_EQ(doc.getWaypointList(), ws);
    EXPECT_EQ(doc.getWaypoints().size(), 4u);
    doc.waypointModified(ws[0]);
    EXPECT_EQ(r.changes, std::vector<std::string>({"WAYPOINT_ADDED", "WAYPOINT_DELETED", "WAYPOINT_MODIFIED"}));
    // A waypoint moved far away is found there after the edit.
    static_cast<WaypointImpl*>(ws[0])->getPosition().lat = -40;
    doc.waypointModified(ws[0]);
    EXPECT_DOUBLE_EQ(doc.getWaypoints().getBoundingBox().y - doc.getWaypoints().getBoundingBox().height, -40);
    doc.removeObserver(&r);
    // The remaining waypoints go with the document (checked by the leak sanitizer).
}

TEST(SVDocument, SceneHookReceivesTheRenderersAndSelections) {
    FakeScene scene;
    SVDocument::setScene(&scene);
    {
        SVDocument doc;
        SVDocument::setScene(nullptr);  // the document keeps the scene it was made with
        doc.addTrack(trackWithFix());
        EXPECT_NE(doc.getTrackRender(0), nullptr);
        EXPECT_NE(doc.getWaypointsRender(), nullptr);
        auto* w = new WaypointImpl("A", GTCoordinates(1, 2, 3));
        doc.addWaypoint(w, true);
        doc.loadingFinished();
        doc.deleteWaypoint(w, true);
    }
    const std::vector<std::string> expected = {
        "createWaypointsRender", "createTrackRender",      "waypointAdded",        "selectWaypoint 1",
        "setNeedsDisplay",       "recomputeBoundingBox",   "verticalScaleChanged", "selectTrack",
        "waypointDeleted",       "clearSelection",         "setNeedsDisplay",  // the last waypoint went
        "destroyTrackRender",    "destroyWaypointsRender",
    };
    EXPECT_EQ(scene.calls, expected);
}

TEST(SVDocument, LoadingFinishedSelectsWaypointsWithoutTracks) {
    FakeScene scene;
    SVDocument::setScene(&scene);
    SVDocument doc;
    SVDocument::setScene(nullptr);
    doc.addWaypoint(new WaypointImpl("A", GTCoordinates(1, 2, 3)), false);
    doc.addWaypoint(new WaypointImpl("B", GTCoordinates(1, 3, 3)), false);
    scene.calls.clear();
    doc.loadingFinished();
    EXPECT_EQ(scene.calls, std::vector<std::string>({"verticalScaleChanged", "selectWaypoint 0"}));
    scene.calls.clear();
    doc.deleteWaypoint(doc.getWaypointList()[0], true);
    EXPECT_EQ(scene.calls, std::vector<std::string>({"waypointDeleted", "selectWaypoint 1", "setNeedsDisplay"}));
}

TEST(DocumentFormat, FormatForType) {
    struct Case {
        const char* type;
        const char* extension;
    };
    const std::vector<Case> cases = {
        {"IGC Track Log", "igc"},         {"igc track log", "igc"},         {"GPS eXchange document", "gpx"},
        {"gps exchange DOCUMENT", "gpx"}, {"GPS eXchange document", "gpx"}, {"gps exchange DOCUMENT", "gpx"},
        {"IGC Track Log ", nullptr},      {"Something else", nullptr},      {"", nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DocumentFormat> f(formatForType(c.type));
        if (!c.extension) {
            EXPECT_EQ(f, nullptr) << c.type;
        } else {
            ASSERT_NE(f, nullptr) << c.type;
            EXPECT_EQ(f->getFormatExtension(), c.extension);
        }
    }
}

TEST(DocumentFormat, TypeNameForFile) {
    struct Case {
        const char* path;
        const char* head;
        const char* type;
    };
    const std::vector<Case> cases = {
        {"a/b.gpx", "", "GPS eXchange document"},
        {"FLIGHT.IGC", "", "IGC Track Log"},
        {"x.Gpx", "AXXX", "GPS eXchange document"},
        {"noext", "<?xml version", "GPS eXchange document"},
        {"noext", "\xEF\xBB\xBF \n<gpx", "GPS eXchange document"},
        {"noext", "AXCS000\r\n", "IGC Track Log"},
        {"track.txt", "HFDTE010105", "IGC Track Log"},
        {"noext", "", ""},
        {"noext", "\x01\x02", ""},
        {".igc", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(typeNameForFile(c.path, c.head), c.type) << c.path << " " << c.head;
}
