// The document window on a real GPX file: it lists the tracks and waypoints, sorts, selects
// in the 3D view and back, adds and deletes waypoints (a save keeps the change), and keeps
// the choice of track columns; File > New receives the waypoint of a double-click on the ground.
#include "Document/SVDocument.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "Tracks/Track.h"
#include "UI/App/Controller.h"
#include "UI/App/MainWindow.h"
#include "UI/App/SettingsKeys.h"
#include "UI/App/SkyvellApp.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVDocWindowController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/FlightAppFixture.h"
#include "UI/QtTestEnvironment.h"
#include "UI/View/OGLView.h"
#include "Waypoint/Waypoint.h"
#include "World/TrackRender.h"
#include "World/World3D.h"
#include "support/SampleDems.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

struct NoticeCounter : GTObserver {
    std::vector<std::string> changes;
    void update(GTObservable*, const char* c) override { changes.emplace_back(c ? c : ""); }
};

int occurrences(const std::string& path, const std::string& what) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

class DocumentWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (fileText.empty())
            std::filesystem::copy_file(testsupport::testData("gpx/tracks-and-waypoints.gpx"),
                                       support.path() / "lake.gpx");
        else
            testsupport::writeFile(support.path() / "lake.gpx", fileText);
        app = std::make_unique<SkyvellApp>(Skyvell::handle());
        SkyvellApp::Options options;
        options.supportDir = QString::fromStdString(support.path().string());
        options.files << QString::fromStdString(support.file("lake.gpx"));
        app->start(options);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
        ASSERT_EQ(app->documents()->documents().size(), 1u);
        doc = app->documents()->documents().front();
        for (QAction* top : app->mainWindow()->menuBar()->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->objectName() == "documentWindowAction") a->trigger();
        win = app->mainWindow()->findChild<SVDocWindowController*>("documentWindow");
        ASSERT_TRUE(win && win->isVisible());
    }
    void TearDown() override { app.reset(); }
    SVDocument* core() const { return doc->coreDocument(); }
    SVViewManager& vm() const { return Skyvell::handle().getViewManager(); }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < win->waypointsTable()->rowCount(); ++r) out << win->waypointsTable()->item(r, c)->text();
        return out;
    }
    void clickRow(QTableWidget* table, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, mods, cell.center());
    }

    // The GPX file the window shows: the project's lake fixture unless a test writes its own.
    std::string fileText;
    testsupport::TempDir support;
    std::unique_ptr<SkyvellApp> app;
    SVNSDocument* doc = nullptr;
    SVDocWindowController* win = nullptr;
};

TEST_F(DocumentWindow, ListsSortsAndSelectsInBothDirections) {
    const unsigned nTracks = core()->getTrackNumber();
    const int nWaypoints = static_cast<int>(core()->getWaypointList().size());
    ASSERT_GE(nTracks, 2u);
    ASSERT_GE(nWaypoints, 3);
    EXPECT_EQ(win->tabs()->tabText(0), QString("Tracks (%1)").arg(nTracks));
    EXPECT_EQ(win->tabs()->tabText(1), QString("Waypoints (%1)").arg(nWaypoints));
    EXPECT_EQ(win->tracksTable()->rowCount(), static_cast<int>(nTracks));
    EXPECT_EQ(win->tracksTable()->horizontalHeaderItem(0)->text(), "Points");
    EXPECT_EQ(win->tracksTable()->item(0, 0)->text(), QString::number(core()->getTrack(0)->size()));
    ASSERT_EQ(win->waypointsTable()->rowCount(), nWaypoints);
    // The symbols of this file ("City (Small)", "Flag, Blue") have their icons.
    for (int r = 0; r < nWaypoints; ++r)
        EXPECT_FALSE(win->waypointsTable()->item(r, 1)->icon().isNull())
            << win->waypointsTable()->item(r, 1)->text().toStdString();

    // Sorting by name, both ways, with a click on the header.
    win->tabs()->setCurrentIndex(SVDocWindowController::WaypointsTab);
    QHeaderView* header = win->waypointsTable()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QStringList names = column(0), sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    const QStringList first = column(0);
    EXPECT_TRUE(first == sorted || first == QStringList(sorted.rbegin(), sorted.rend()))
        << first.join(",").toStdString();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QStringList second = column(0);
    std::reverse(second.begin(), second.end());
    EXPECT_EQ(second, first);

    // A row selects its waypoint in the view...
    clickRow(win->waypointsTable(), 1);
    Waypoint* chosen = win->waypointAt(1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(vm().getSelectedObject(), chosen);
    // ...and a selection in the view selects its row.
    unsigned k = nTracks - 1;
    while (k > 0 && core()->getTrack(k)->empty()) --k;
    ASSERT_FALSE(core()->getTrack(k)->empty());
    vm().objectSelected(core()->getTrackRender(k)->getSelectedItem(0));
    EXPECT_EQ(win->tabs()->currentIndex(), SVDocWindowController::TracksTab);
    ASSERT_EQ(win->tracksTable()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(win->tracksTable()->selectionModel()->selectedRows().front().row(), static_cast<int>(k));
    // Every row selects its track, one without fixes too.
    for (unsigned i = 0; i < nTracks; ++i) {
        clickRow(win->tracksTable(), static_cast<int>(i));
        EXPECT_EQ(*vm().getSelectedObjects(), core()->getTrackRender(i));
    }
}

// Waypoints on both sides of the equator and of Greenwich, names in both cases and with numbers.
class DocumentWindowSorting : public DocumentWindow {
  protected:
    DocumentWindowSorting() {
        fileText = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                   "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                   "<wpt lat=\"45.9\" lon=\"127.71\"><ele>1200</ele><name>wp10</name></wpt>\n"
                   "<wpt lat=\"-33.5\" lon=\"13.411\"><ele>80</ele><name>WP2</name></wpt>\n"
                   "<wpt lat=\"9.5\" lon=\"-5.25\"><ele>950</ele><name>alpha</name></wpt>\n"
                   "<wpt lat=\"-8\" lon=\"-120\"><ele>2500</ele><name>Beta</name></wpt>\n"
                   "<wpt lat=\"60\" lon=\"0.5\"><ele>15</ele><name>wp1</name></wpt>\n"
                   "</gpx>\n";
    }
};

TEST_F(DocumentWindowSorting, NumbersSortAsNumbersAndNamesAsAPersonWould) {
    struct Case {
        int column;
        QStringList ascending;  // names in order
    };
    const Case cases[] = {
        {0, {"alpha", "Beta", "wp1", "WP2", "wp10"}},  // Name
        {4, {"WP2", "Beta", "alpha", "wp10", "wp1"}},  // Latitude, south first
        {5, {"Beta", "alpha", "wp1", "WP2", "wp10"}},  // Longitude, west first
        {6, {"wp1", "WP2", "alpha", "wp10", "Beta"}},  // Elevation
    };
    win->tabs()->setCurrentIndex(SVDocWindowController::WaypointsTab);
    for (const Case& c : cases) {
        SCOPED_TRACE(win->waypointsTable()->horizontalHeaderItem(c.column)->text().toStdString());
        win->waypointsTable()->sortByColumn(c.column, Qt::AscendingOrder);
        EXPECT_EQ(column(0), c.ascending) << column(0).join(",").toStdString();
        win->waypointsTable()->sortByColumn(c.column, Qt::DescendingOrder);
        EXPECT_EQ(column(0), QStringList(c.ascending.rbegin(), c.ascending.rend()))
            << column(0).join(",").toStdString();
    }
}

TEST_F(DocumentWindow, NewAndDeletedWaypointsAreSaved) {
    const int before = static_cast<int>(core()->getWaypointList().size());
    win->tabs()->setCurrentIndex(SVDocWindowController::WaypointsTab);
    QTest::mouseClick(win->findChild<QPushButton*>("newWaypoint"), Qt::LeftButton);
    EXPECT_EQ(win->waypointsTable()->rowCount(), before + 1);
    EXPECT_EQ(win->tabs()->tabText(1), QString("Waypoints (%1)").arg(before + 1));
    EXPECT_TRUE(doc->isEdited());

    NoticeCounter notices;
    core()->addObserver(&notices);
    clickRow(win->waypointsTable(), 0);
    clickRow(win->waypointsTable(), 1, Qt::ControlModifier);
    clickRow(win->waypointsTable(), 2, Qt::ControlModifier);
    ASSERT_TRUE(win->canDeleteWaypoint());
    QTest::mouseClick(win->findChild<QPushButton*>("deleteWaypoint"), Qt::LeftButton);
    core()->removeObserver(&notices);
    EXPECT_EQ(std::count(notices.changes.begin(), notices.changes.end(), SVDocument::WAYPOINT_DELETED), 1);
    EXPECT_EQ(win->waypointsTable()->rowCount(), before - 2);
    EXPECT_FALSE(win->canDeleteWaypoint());

    app->documents()->setWarningAsker([](const QString&) { return DocumentController::ChooseContinue; });
    ASSERT_TRUE(app->documents()->save(doc));
    EXPECT_FALSE(doc->isEdited());
    // The file holds the waypoints that have a position (an empty new one has none).
    const auto& kept = core()->getWaypointList();
    const auto placed =
        std::count_if(kept.begin(), kept.end(), [](Waypoint* w) { return w->getPosition().posValid(); });
    EXPECT_EQ(occurrences(support.file("lake.gpx"), "<wpt "), placed);
    EXPECT_LE(placed, before - 2);
}

TEST_F(DocumentWindow, HiddenTrackColumnStaysHiddenInTheNextWindow) {
    ASSERT_EQ(win->tracksTable()->columnCount(), 8);
    win->toggleTrackColumn("Comment");
    EXPECT_EQ(win->tracksTable()->columnCount(), 7);
    EXPECT_FALSE(QSettings().value(SettingsKeys::DOCUMENT_COLUMNS).toStringList().contains("Comment"));
    SVNSDocument* other = app->documents()->newDocument();
    SVDocWindowController* second = app->mainWindow()->controller()->showDocumentWindow(other);
    ASSERT_TRUE(second && second != win);
    EXPECT_EQ(second->tracksTable()->columnCount(), 7);
    // An empty document without tracks opens on the tracks tab, one with only waypoints on
    // the waypoints tab.
    EXPECT_EQ(second->tabs()->currentIndex(), SVDocWindowController::TracksTab);
    win->toggleTrackColumn("Comment");
    EXPECT_EQ(second->tracksTable()->columnCount(), 7);  // refreshed on its next change only
    app->documents()->close(other);
}

}  // namespace

// File > New gives a document that receives the waypoint of a double-click on the ground.
TEST_F(FlightAppTest, DoubleClickOnTheGroundAddsToTheNewDocument) {
    SVNSDocument* fresh = app->documents()->newDocument();
    ASSERT_TRUE(fresh);
    vm().objectDeselected();
    ASSERT_EQ(vm().getSelectedObjectsNumber(), 0u);
    // The ground near the flight's first fix, below it.
    const Track& t = *trackOf(flightDoc());
    QPoint ground;
    for (int dy = 20; dy < 200 && ground.isNull(); dy += 20) {
        const QPoint p = fixInAir(t, 0).toPoint() + QPoint(0, dy);
        if (view()->rect().contains(p)) ground = p;
    }
    ASSERT_FALSE(ground.isNull());
    QTest::mouseDClick(view(), Qt::LeftButton, Qt::NoModifier, ground);
    uitest::pump(20);
    const bool added = fresh->coreDocument()->getWaypointList().size() == 1;
    EXPECT_TRUE(added) << "no waypoint reached the new document";
    for (SVNSDocument* d : app->documents()->documents()) {
        if (d != fresh) {
            EXPECT_TRUE(d->coreDocument()->getWaypointList().empty());
        }
    }
    // Closed again, so that the suite's documents stay as they were.
    uitest::MessageBoxAnswerer closeAnyway("Close Anyway");
    app->documents()->close(fresh);
}

// View > Fit to Flights (Home) brings every fix of every open flight into the picture,
// whatever the camera looked at before.
TEST_F(FlightAppTest, FitToFlightsFramesEveryOpenFlight) {
    World3D* w = vm().getWorld3D();
    WorldView close = w->getView();
    close.theta = 40;
    close.phi = -35;
    close.distance /= 20;
    w->setView(close);
    waitForFrame();
    auto outside = [&] {
        int n = 0;
        for (SVNSDocument* d : app->documents()->documents()) {
            const Track& t = *trackOf(d);
            for (unsigned i = 0; i < t.size(); i += 25)
                if (!QRectF(view()->rect()).contains(fixInAir(t, i))) ++n;
        }
        return n;
    };
    ASSERT_GT(outside(), 0) << "the close camera already showed everything";
    QAction* fit = window()->findChild<QAction*>("fitToFlightsAction");
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->shortcut(), QKeySequence(Qt::Key_Home));
    fit->trigger();
    waitForFrame();
    EXPECT_EQ(outside(), 0);
    EXPECT_FLOAT_EQ(w->getView().theta, 40);  // the camera's angles are kept
    view()->resetViewParameters();
}
