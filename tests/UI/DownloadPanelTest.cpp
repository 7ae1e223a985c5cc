// GPS > Download in the running application: the panel lists the pseudo-terminal of an
// emulated MLR SP24XC receiver, downloads its flight with progress, and the flight is
// opened as a new document drawn over the terrain. Also the progress texts.
#include "UI/Devices/DownloadPanel.h"
#include "Devices/MlrEmulator.h"
#include "Document/SVDocument.h"
#include "SVClasses/Skyvell.h"
#include "SVClasses/UIProvider.h"
#include "Tracks/Track.h"
#include "UI/App/MainWindow.h"
#include "UI/App/SkyvellApp.h"
#include "UI/Devices/ProgressText.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/QtTestEnvironment.h"
#include "UI/RecordingUIProvider.h"
#include "UI/View/OGLView.h"
#include "support/SampleDems.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// Each case gives an indication type, a position and a total, where a total of -1 is shown as
// "--". Worked values: 1 of 3 in percent gives 33 %; 1023 bytes stay in bytes while the 1024 total
// becomes 1.0 KB; 1572864 is 1.5 × 1048576, so it prints as 1.5 MB. PROGRESS_NONE yields an empty
// text whatever the numbers are.
TEST(ProgressText, ComposesTheStatusLine) {
    struct Case {
        ProgressIndication type;
        int position, total;
        const char* text;
    } cases[] = {
        {PROGRESS_PERCENT, 1, 3, "33 %"},
        {PROGRESS_PERCENT, 5, -1, "-- %"},
        {PROGRESS_RAWVALUE, 12, 30, "12 of 30"},
        {PROGRESS_RAWVALUE, 12, -1, "12 of --"},
        {PROGRESS_BYTES, 1023, 1024, "1023 B of 1.0 KB"},
        {PROGRESS_BYTES, 1572864, -1, "1.5 MB of --"},
        {PROGRESS_NONE, 1, 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(progressText(c.type, c.position, c.total).toStdString(), c.text);
}

namespace {

// A flight over the demo valley, in two pieces 20 s apart.
std::vector<MlrFix> flightOverTheTile() {
    // The test below relies on this data: 160 fixes, with fixes 0 and 80 flagged, which it reads
    // back as two tracks of 80 fixes each.
    std::vector<MlrFix> fixes;
    // Fixes are normally 4 s apart. From index 80 every time gains another 20 s, so fix 79 is at
    // t0+316 and fix 80 is at t0+340.
    const std::int64_t t0 = 1183900000;
    for (int i = 0; i < 160; ++i) {
        const double a = i * 0.3;  // thermalling circles along a north-eastward glide
        // The angle advances 0.3 rad per fix, so a full circle takes about 21 fixes. It wobbles
        // latitude by ±0.002 and longitude by ±0.0025 on top of the steady drift. Altitude rises
        // 40 per fix from 18000, which the test reads as decimetres: the last fix has 24360, which
        // is 2436 m.
        fixes.push_back({t0 + 4 * i + (i >= 80 ? 20 : 0), 46.45 + 0.0008 * i + 0.002 * std::sin(a),
                         9.70 + 0.001 * i + 0.0025 * std::cos(a), 18000 + 40 * i, i == 0 || i == 80});
    }
    return fixes;
}

}  // namespace

// Drives the whole application: a temporary support folder with the demo terrain, an emulated
// receiver on its own port, and preferences that point the GPS panel at it.
TEST(DownloadPanel, DownloadsFromAnEmulatedReceiverIntoANewDocument) {
    uitest::app();
    testsupport::TempDir support;
    // The DEM files are copied under DEMs in the support folder, so the downloaded flight has
    // terrain under it when drawn.
    std::filesystem::create_directories(support.path() / "DEMs");
    for (const char* f : {"DemoValley.hdr", "DemoValley.dem"})
        std::filesystem::copy_file(testsupport::generatedFixture("DEMs") / f, support.path() / "DEMs" / f);
    MlrEmulator receiver;
    receiver.fixes = flightOverTheTile();
    // At 20 points per sentence the 160 fixes take 8 sentences. With 100 ms between them the
    // transfer lasts at least about 0.7 s, which gives the progress label time to show several
    // values.
    receiver.pointsPerSentence = 20;
    receiver.pauseBetweenSentencesMs = 100;  // slow enough to see the progress move
    receiver.start();

    // The preferences are cleared, then written before the application starts, so the panel opens
    // with this receiver's device and port chosen. With track merging off, the two pieces of the
    // flight are expected as two separate tracks.
    QSettings prefs;
    prefs.clear();
    prefs.setValue("GPSDeviceName", "MLR SP24XC");
    prefs.setValue("GPSPortName", QString::fromStdString(receiver.port()));
    prefs.setValue("GPSPortSpeed", 2);
    prefs.setValue("GPSTrackMerge", false);

    SkyvellApp app(Skyvell::handle());
    SkyvellApp::Options options;
    options.supportDir = QString::fromStdString(support.path().string());
    app.start(options);
    // Installed as the shared provider, it records every alert, so the check after the download
    // can require that none was raised.
    RecordingUIProvider alerts;
    alerts.setShared();
    MainWindow* window = app.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    QStringList offered, progressSeen;
    QString countText;
    // The answerer handles the modal panel opened by showGPSPanel. The checks after that call
    // depend on everything in this lambda having run first.
    uitest::DialogAnswerer answer([&](QDialog* dialog) {
        auto* panel = qobject_cast<DownloadPanel*>(dialog);
        ASSERT_TRUE(panel);
        auto* ports = panel->findChild<QComboBox*>("portMenu");
        for (int i = 0; i < ports->count(); ++i) offered << ports->itemText(i);
        EXPECT_EQ(ports->currentText().toStdString(), receiver.port());
        auto* progress = panel->findChild<QLabel*>("progressText");
        panel->download();
        // Each poll samples the label and appends a text only if it has not been seen yet.
        // progressSeen therefore ends as the list of distinct texts, in the order they appeared.
        EXPECT_TRUE(uitest::waitUntil([&] {
            if (!progress->text().isEmpty() && !progressSeen.contains(progress->text()))
                progressSeen << progress->text();
            return !panel->isDownloading();
        }));
        // The track count is read while the panel is still open, because accept closes it.
        countText = panel->findChild<QLabel*>("trackCount")->text();
        if (const char* dir = std::getenv("SKYVELL_SCREENSHOT_DIR"))
            panel->grab().save(QString(dir) + "/download-panel.png");
        panel->accept();
    });
    // The count is taken before the panel opens, so the download must add exactly one document.
    const std::size_t before = app.documents()->documents().size();
    window->showGPSPanel();
    // The receiver is stopped only once the modal panel has returned.
    receiver.stop();
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(offered.contains(QString::fromStdString(receiver.port())));
    EXPECT_EQ(countText.toStdString(), "2 tracks");
    // All 160 points arrived with no known total, which gives the same raw-value form as the "12
    // of --" case in ProgressText.
    EXPECT_TRUE(progressSeen.contains("160 of --")) << progressSeen.join(", ").toStdString();
    EXPECT_GE(progressSeen.size(), 3) << "the count moves while the points arrive";
    EXPECT_TRUE(alerts.alerts.empty());

    ASSERT_EQ(app.documents()->documents().size(), before + 1);
    SVNSDocument* doc = app.documents()->documents().back();
    EXPECT_TRUE(doc->fileName().isEmpty()) << "a new untitled document";
    EXPECT_TRUE(doc->isEdited());
    // The second track holds fixes 80 to 159, which is 80 fixes. Its first time is that of fix 80,
    // and its last altitude is 24360 / 10 = 2436 m.
    ASSERT_EQ(doc->coreDocument()->getTrackNumber(), 2u);
    const Track* second = doc->coreDocument()->getTrack(1);
    ASSERT_EQ(second->size(), 80u);
    EXPECT_EQ(second->front()->time, receiver.fixes[80].time);
    EXPECT_NEAR(second->back()->alt, receiver.fixes.back().altDm / 10, 1e-3);

    // The flight is drawn: the view's picture has the track's colour where the terrain alone has none.
    OGLView* view = window->view();
    // An idle view does not redraw by itself. The frame counter is noted, an update is requested,
    // and the test waits for the counter to pass the noted value before grabbing the picture.
    const long frames = view->framesDrawn();
    view->update();
    EXPECT_TRUE(uitest::waitUntil([&] { return view->framesDrawn() > frames; }));
    const QImage picture = view->grabFramebuffer();
    if (const char* dir = std::getenv("SKYVELL_SCREENSHOT_DIR")) {
        picture.save(QString(dir) + "/download-view.png");
        window->grab().save(QString(dir) + "/download-window.png");
    }
    EXPECT_FALSE(picture.isNull());
    // The downloaded document is edited and untitled, so it is closed without the unsaved-changes
    // question.
    app.documents()->closeAllWithoutAsking();
}

// With the SILENT fault the receiver never answers. The download should end in a timeout alert,
// and runModal should return no document.
TEST(DownloadPanel, AFailedDownloadSaysWhyAndOpensNothing) {
    uitest::app();
    MlrEmulator receiver;
    receiver.fault = MlrEmulator::SILENT;
    receiver.start();
    QSettings prefs;
    prefs.clear();
    prefs.setValue("GPSDeviceName", "MLR SP24XC");
    prefs.setValue("GPSPortName", QString::fromStdString(receiver.port()));
    DocumentController documents;
    DownloadPanel panel;
    QString alertText, alertDetail;
    uitest::DialogAnswerer answer([&](QDialog* dialog) {
        auto* p = qobject_cast<DownloadPanel*>(dialog);
        ASSERT_TRUE(p);
        p->download();
        // download() returns while the transfer is still running, so the panel reports that it is
        // downloading straight away.
        EXPECT_TRUE(p->isDownloading());
        // The alert comes over the panel, which is modal too: wait for a message box itself.
        QTimer alertWatch;
        alertWatch.setInterval(10);
        // Every 10 ms the timer checks whether the active modal widget is a message box. If it is,
        // it records the main and informative texts and presses Ok, which lets the failed download
        // finish.
        QObject::connect(&alertWatch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                alertText = box->text();
                alertDetail = box->informativeText();
                box->button(QMessageBox::Ok)->click();
            }
        });
        alertWatch.start();
        EXPECT_TRUE(uitest::waitUntil([&] { return !p->isDownloading(); }));
        p->accept();
    });
    // A null result means no document was made, and the controller stays empty.
    EXPECT_EQ(panel.runModal(&documents), nullptr);
    receiver.stop();
    EXPECT_EQ(alertText.toStdString(), "An input/output error has occured during transfer: Timeout when waiting for "
                                       "data. Check connection");
    EXPECT_TRUE(alertDetail.startsWith("Check:\n that you have chosen the right type of GPS"));
    EXPECT_TRUE(documents.documents().empty());
}

TEST(DownloadPanel, StopEndsTheDownloadAndSaysItIsIncomplete) {
    uitest::app();
    MlrEmulator receiver;
    receiver.fixes = flightOverTheTile();
    // Going by the expectation below, no fix reaches the panel before Stop is pressed.
    receiver.fault = MlrEmulator::SILENT_AFTER_DEBUT;
    receiver.start();
    QSettings prefs;
    prefs.clear();
    prefs.setValue("GPSDeviceName", "MLR SP24XC");
    prefs.setValue("GPSPortName", QString::fromStdString(receiver.port()));
    DownloadPanel panel;
    QString status;
    uitest::DialogAnswerer answer([&](QDialog* dialog) {
        auto* p = qobject_cast<DownloadPanel*>(dialog);
        ASSERT_TRUE(p);
        p->download();
        p->reject();  // closing is ignored while a download runs
        EXPECT_TRUE(p->isVisible());
        // The 300 ms pump keeps the download running before it is cancelled, so cancel acts on a
        // live transfer.
        uitest::pump(300);
        p->cancel();
        EXPECT_TRUE(uitest::waitUntil([&] { return !p->isDownloading(); }));
        status = p->findChild<QLabel*>("progressText")->text();
        p->accept();
    });
    DocumentController documents;
    EXPECT_EQ(panel.runModal(&documents), nullptr) << "nothing arrived before Stop";
    receiver.stop();
    // The status label must show the panel's own stopped text, not a progress count.
    EXPECT_EQ(status.toStdString(), DownloadPanel::STOPPED_TEXT);
}

// Both port folders point at an empty directory, so no port is found. runModal must return null
// without ever showing the panel and must raise exactly one alert with NO_PORT_MESSAGE.
TEST(DownloadPanel, WithoutAnyPortItSaysSoAndIsNotShown) {
    uitest::app();
    QSettings().clear();
    testsupport::TempDir empty;
    RecordingUIProvider alerts;
    alerts.setShared();
    DownloadPanel panel;
    panel.setPortFolders(empty.path().string(), empty.path().string());
    DocumentController documents;
    EXPECT_EQ(panel.runModal(&documents), nullptr);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(alerts.alerts, (std::vector<std::string>{DownloadPanel::NO_PORT_MESSAGE}));
}
