#include "UI/App/MainWindow.h"

#include "SVClasses/SVViewManager.h"
#include "UI/App/Controller.h"
#include "UI/App/PanelHost.h"
#include "UI/Devices/DownloadPanel.h"
#include "UI/Devices/InstrumentImportDialog.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/KmlExport.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/Maps/GDALInfoView.h"
#include "UI/Maps/MapsController.h"
#include "UI/Panels/PlaybackController.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/View/MouseModeSelector.h"
#include "UI/View/OGLView.h"
#include "UI/Widgets/MessageField.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int DEFAULT_WIDTH = 1024;
constexpr int DEFAULT_HEIGHT = 768;
}  // namespace

MainWindow::MainWindow(const ViewPreferences& prefs, const DesktopContext& c, QWidget* parent)
    : QMainWindow(parent), glView(new OGLView(prefs)), selector(new MouseModeSelector), message(new MessageField),
      context(c), documents(c.documents) {
    setObjectName("mainWindow");
    setWindowTitle("Skyvell");
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(glView, 1);
    bottomBar = new QWidget(central);
    auto* bottom = new QHBoxLayout(bottomBar);
    bottom->setContentsMargins(4, 0, 4, 2);
    bottom->addWidget(selector);
    bottom->addWidget(message, 1);
    layout->addWidget(bottomBar);
    setCentralWidget(central);
    glView->setModeSelector(selector);
    connect(glView, &OGLView::leaveFullScreenRequested, this, [this] { setViewFullScreen(false); });

    if (context.hasCore()) glView->setCore(context);
    panelHost = new PanelHost(this, context, glView);
    panelHost->makeDocks();
    if (context.hasCore()) appController = new Controller(this, *panelHost, context, information());
    buildMenus();
    addMapsMenu();
    addControllerMenus();
    if (documents) {
        connect(documents, &DocumentController::currentDocumentChanged, this, &MainWindow::updateTitle);
        connect(documents, &DocumentController::recentFilesChanged, this, &MainWindow::rebuildRecentMenu);
        // A double-click on the ground with nothing selected adds to the newest document.
        connect(documents, &DocumentController::documentsChanged, this, [this] {
            if (SVViewManager* vm = context.viewManager)
                vm->setFrontDocument(documents->documents().empty() ? nullptr
                                                                    : documents->documents().back()->coreDocument());
        });
    }
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
}

PlaybackController* MainWindow::playback() const {
    return qobject_cast<PlaybackController*>(panelHost->panel("playbackDock"));
}

TrackInfoController* MainWindow::information() const {
    return qobject_cast<TrackInfoController*>(panelHost->panel("informationDock"));
}

MapsController* MainWindow::mapsPanel() const { return qobject_cast<MapsController*>(panelHost->panel("mapsDock")); }

void MainWindow::addPlaybackMenuEntries(QMenu* menu) {
    menu->addSeparator();
    menu->addAction(playback()->playAction());
    menu->addAction(playback()->stopAction());
}

void MainWindow::addDocumentItems(QMenu* file) {
    file->addAction(tr("&New"), QKeySequence::New, this, [this] { documents->newDocument(); });
    file->addAction(tr("&Open…"), QKeySequence::Open, this, [this] { documents->openWithPanel(); });
    recentMenu = file->addMenu(tr("Open &Recent"));
    rebuildRecentMenu();
    file->addAction(tr("&Import from Instrument…"), this, [this] { InstrumentImportDialog::run(this, documents); });
    file->addSeparator();
    file->addAction(tr("&Close"), QKeySequence::Close, this,
                    [this] { documents->close(documents->currentDocument()); });
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { documents->save(documents->currentDocument()); });
    file->addAction(tr("Save &As…"), QKeySequence::SaveAs, this,
                    [this] { documents->saveAs(documents->currentDocument()); });
    file->addAction(tr("Export as &KML…"), this,
                    [this] { exportDocumentAsKml(documents->currentDocument(), context.viewManager); })
        ->setObjectName("exportKmlAction");
    file->addSeparator();
}

void MainWindow::addViewItems(QMenu* view) {
    view->addAction(tr("&Reset View"), this, [this] { glView->resetViewParameters(); });
    QAction* fit = view->addAction(tr("Fit to &Flights"), this, [this] { glView->fitToFlights(); });
    fit->setObjectName("fitToFlightsAction");
    fit->setShortcut(QKeySequence(Qt::Key_Home));
    QAction* full = view->addAction(tr("&Full Screen"), this, [this] { setViewFullScreen(!viewFullScreen); });
    full->setShortcut(QKeySequence::FullScreen);
    addAltitudeSourceEntry(view);
    view->addSeparator();
    for (QDockWidget* dock : findChildren<QDockWidget*>()) view->addAction(dock->toggleViewAction());
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    if (documents) addDocumentItems(file);
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    if (appController) appController->addEditItems(menuBar()->addMenu(tr("&Edit")));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    addViewItems(view);
    addPlaybackMenuEntries(view);
    addDeviceMenu();
}

void MainWindow::addControllerMenus() {
    if (!appController) return;
    appController->addPanelItems(menuBar()->addMenu(tr("&Window")));
    appController->addHelpItems(menuBar()->addMenu(tr("&Help")));
}

void MainWindow::addDeviceMenu() {
    QMenu* gps = menuBar()->addMenu(tr("&GPS"));
    gps->setObjectName("gpsMenu");
    gps->addAction(tr("&Download…"), this, &MainWindow::showGPSPanel);
}

void MainWindow::showGPSPanel() {
    if (!downloadPanel) downloadPanel = new DownloadPanel(this);
    downloadPanel->runModal(documents);
}

void MainWindow::addAltitudeSourceEntry(QMenu* menu) {
    SVViewManager* vm = context.viewManager;
    if (!vm) return;
    menu->addSeparator();
    QAction* pressure = menu->addAction(tr("&Pressure Altitudes"));
    pressure->setObjectName("pressureAltitudesAction");
    pressure->setCheckable(true);
    pressure->setChecked(vm->getAltitudeSource() == AltitudeSource::Pressure);
    pressure->setToolTip(tr("Show the barometer's altitudes instead of the GNSS ones where the log has both"));
    connect(pressure, &QAction::toggled, this, [vm](bool on) {
        vm->setAltitudeSource(on ? AltitudeSource::Pressure : AltitudeSource::Gnss, vm->getAltitudeQnh());
    });
}

void MainWindow::addMapsMenu() {
    MapsController* maps = mapsPanel();
    QDockWidget* dock = panelHost->dock("mapsDock");
    if (!maps || !dock) return;
    QMenu* menu = menuBar()->addMenu(tr("&Maps"));
    QAction* show = menu->addAction(tr("Map &Information"), this, [dock] {
        dock->show();
        dock->raise();
    });
    show->setObjectName("showMapsAction");
    QAction* remove = menu->addAction(tr("&Remove Map"), maps, &MapsController::removeMap);
    remove->setObjectName("removeMapAction");
    connect(menu, &QMenu::aboutToShow, this, [maps, remove] { remove->setEnabled(maps->canRemoveMap()); });
    remove->setEnabled(false);
    connect(maps->infoView(), &GDALInfoView::drapedMapChanged, this,
            [maps, remove] { remove->setEnabled(maps->canRemoveMap()); });
}

void MainWindow::rebuildRecentMenu() {
    if (!recentMenu || !documents) return;
    recentMenu->clear();
    for (const QString& path : documents->recentFiles())
        recentMenu->addAction(QFileInfo(path).fileName(), this, [this, path] { documents->openFile(path); })
            ->setToolTip(path);
    recentMenu->addSeparator();
    recentMenu->addAction(tr("Clear Menu"), this, [this] { documents->clearRecentFiles(); });
}

void MainWindow::updateTitle() {
    SVNSDocument* doc = documents ? documents->currentDocument() : nullptr;
    if (!doc) {
        setWindowTitle("Skyvell");
        setWindowModified(false);
        return;
    }
    setWindowTitle(doc->displayName() + "[*] - Skyvell");
    setWindowModified(doc->isEdited());
}

void MainWindow::setViewFullScreen(bool on) {
    if (on == viewFullScreen) return;
    viewFullScreen = on;
    if (on) {
        wasMaximized = isMaximized();
        visibleDocksBeforeFullScreen.clear();
        for (QDockWidget* dock : findChildren<QDockWidget*>())
            if (dock->isVisible()) {
                visibleDocksBeforeFullScreen << dock;
                dock->hide();
            }
        menuBar()->hide();
        bottomBar->hide();
        showFullScreen();
        glView->setFocus();
    } else {
        menuBar()->show();
        bottomBar->show();
        for (QDockWidget* dock : visibleDocksBeforeFullScreen) dock->show();
        if (wasMaximized)
            showMaximized();
        else
            showNormal();
    }
}

QStringList MainWindow::droppableFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && !SVNSDocument::typeForFileName(url.toLocalFile()).isEmpty())
            files << url.toLocalFile();
    return files;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (documents && !droppableFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    if (!documents) return;
    const QStringList files = droppableFiles(e->mimeData());
    for (const QString& f : files) documents->openFile(f);
    if (!files.isEmpty()) e->acceptProposedAction();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (documents && !documents->closeAllForQuit()) {
        e->ignore();
        return;
    }
    emit quitConfirmed();
    e->accept();
}
