// The real application on the demo flight over the demo valley (both generated at build
// time), with two short flights written by the test in the same place and hour, for the
// tests of the analysis panels: start-up, the documents and their tracks, the panels in
// their docks, and real clicks on fixes.
#pragma once

#include <QPointF>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class MainWindow;
class OGLView;
class PlaybackController;
class SkyvellApp;
class SVGraphController;
class SVNSDocument;
class SVViewManager;
class Track;
class TrackInfoController;
class TrackRender;

namespace testsupport {
class TempDir;
}

class FlightAppTest : public ::testing::Test {
  public:
    // Ten fixes 10 s apart from 12:00:00 UTC, gliding due north at 1500 m down to 1410 m
    // (across the demo valley, while the demo flight is in the air).
    static const char* const SHORT_A;
    // Six fixes 20 s apart from 12:00:05 UTC, at 1400 m over the valley floor east of A.
    static const char* const SHORT_B;

  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static MainWindow* window();
    static OGLView* view();
    static SVViewManager& vm();
    static TrackInfoController* info();
    static SVGraphController* graph();
    static PlaybackController* playback();
    // The documents: the demo flight and the two short ones.
    static SVNSDocument* flightDoc() { return document("DemoFlight.igc"); }
    static SVNSDocument* document(const std::string& fileName);
    static Track* trackOf(SVNSDocument* doc);
    static TrackRender* renderOf(SVNSDocument* doc);

    // Where fix i of the track is drawn in the view (widget pixels).
    static QPointF fixInAir(const Track& track, unsigned i);
    // Clicks the view on a fix of the track near index `near`, as the user does; the
    // index of the fix the click selected, or -1.
    static int clickFix(const Track& track, unsigned near);
    // Redraws and waits for the frame.
    static void waitForFrame();

    static std::unique_ptr<testsupport::TempDir> support;
    static std::unique_ptr<SkyvellApp> app;
    // Why the application could not be started ("" once it is): each test fails with it.
    static std::string setUpFault;
};
