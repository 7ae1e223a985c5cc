#include "UI/Maps/MapsController.h"

#include "Maps/ExpediaMapsDownload.h"
#include "Maps/JPLSatDownload.h"
#include "Maps/TileMapsDownload.h"
#include "SVClasses/Map.h"
#include "SVClasses/MapManager.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"
#include "UI/Maps/GDALInfoView.h"
#include "UI/Maps/ImageCalibrationController.h"
#include "UI/Maps/MapDownloadSettingsController.h"

#include <QTabWidget>
#include <QVBoxLayout>

MapsController::MapsController(MapManager& mapLibrary, SVViewManager* viewManager, OGLView* view, GTProperties* prefs,
                               const QString& tileCache, QWidget* parent)
    : QWidget(parent), maps(mapLibrary), manager(viewManager), expedia(std::make_unique<ExpediaMapsDownload>()),
      landsat(std::make_unique<JPLSatDownload>()), tiles(std::make_unique<TileMapsDownload>()) {
    setObjectName("mapsPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs = new QTabWidget;
    layout->addWidget(tabs);
    info = new GDALInfoView(maps, viewManager, view);
    tabs->addTab(info, tr("Maps"));
    connect(info, &GDALInfoView::calibrateRequested, this, &MapsController::showCalibration);

    const struct {
        MapsDownload* service;
        const char* key;
        const char* title;
    } services[] = {{expedia.get(), "ExpediaServer", "Expedia"},
                    {landsat.get(), "LandsatServer", "Landsat"},
                    {tiles.get(), "TileURLTemplate", "Web map tiles"}};
    for (int i = 0; i < 3; ++i) {
        services[i].service->setOutputPath(maps.getDir());
        downloads[i] = new MapDownloadSettingsController(*services[i].service, prefs, services[i].key, tileCache,
                                                         viewManager, view);
        tabs->addTab(downloads[i], tr(services[i].title));
        connect(downloads[i], &MapDownloadSettingsController::downloaded, this, &MapsController::imageDownloaded);
    }
}

MapsController::~MapsController() {
    // The sub-panels' downloads end before their services go.
    for (auto* d : downloads) delete d;
}

void MapsController::showTab(QWidget* page) { tabs->setCurrentWidget(page); }

void MapsController::imageDownloaded(const QString& sideFile) {
    try {
        std::shared_ptr<Map> map = maps.addMapForFile(sideFile.toStdString());
        info->reloadList();
        info->drape(map, false, false);
    } catch (const Exception& e) {
        UIProvider::get().runAlertDialog(QString::asprintf("An error occured during map (%s) opening: %s",
                                                           sideFile.toUtf8().constData(), e.what().c_str())
                                             .toStdString(),
                                         "");
        info->reloadList();
    }
}

void MapsController::showCalibration(const QString& sideFile) {
    if (calibration) calibration->close();
    calibration = new ImageCalibrationController(window());
    calibration->setAttribute(Qt::WA_DeleteOnClose);
    connect(calibration, &ImageCalibrationController::calibrated, this, &MapsController::imageCalibrated);
    if (!calibration->setFileToCalibrate(sideFile)) {
        calibration->deleteLater();
        return;
    }
    calibration->show();
    calibration->raise();
}

void MapsController::imageCalibrated(const QString& sideFile) {
    const std::string relative = maps.relativePath(sideFile.toStdString());
    const bool wasShown = manager && manager->getMap() && manager->getMap()->getFileName() == relative;
    try {
        std::shared_ptr<Map> map = maps.addMapForPreviousFile(sideFile.toStdString());
        if (!map) throw Exception("Calibrated map could not be opened");
        if (wasShown) info->drape(map, false, false);
    } catch (const Exception& e) {
        UIProvider::get().runAlertDialog("An error occured after calibration was saved.", e.what());
    }
    info->reloadList();
}

bool MapsController::canRemoveMap() const { return manager && manager->getMap() != nullptr; }

void MapsController::removeMap() { info->removeMap(); }
