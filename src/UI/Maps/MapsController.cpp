#include "UI/Maps/MapsController.h"

#include "Maps/ExpediaMapsDownload.h"
#include "Maps/JPLSatDownload.h"
#include "Maps/TileMapsDownload.h"
#include "SVClasses/Map.h"
#include "SVClasses/MapManager.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"
#include "UI/App/DesktopContext.h"
#include "UI/Maps/GDALInfoView.h"
#include "UI/Maps/ImageCalibrationController.h"
#include "UI/Maps/MapDownloadSettingsController.h"

#include <QTabWidget>
#include <QVBoxLayout>

MapsController::MapsController(const DesktopContext& context, OGLView* view, QWidget* parent)
    : QWidget(parent), maps(*context.maps), manager(context.viewManager),
      expedia(std::make_unique<ExpediaMapsDownload>()), landsat(std::make_unique<JPLSatDownload>()),
      tiles(std::make_unique<TileMapsDownload>()) {
    setObjectName("mapsPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs = new QTabWidget;
    layout->addWidget(tabs);
    info = new GDALInfoView(maps, manager, context.units, view);
    tabs->addTab(info, tr("Maps"));
    connect(info, &GDALInfoView::calibrateRequested, this, &MapsController::showCalibration);

    const QString tileCache = QString::fromStdString(context.supportFolder) + "TileCache";
    const MapServiceFields services[] = {streetMapFields(), satelliteFields(), tileFields()};
    for (int i = 0; i < 3; ++i) {
        services[i].service->setOutputPath(maps.getDir());
        downloads[i] =
            new MapDownloadSettingsController(services[i], context.settings, tileCache, manager, context.units, view);
        tabs->addTab(downloads[i], tr(services[i].title));
        connect(downloads[i], &MapDownloadSettingsController::downloaded, this, &MapsController::imageDownloaded);
    }
}

MapServiceFields MapsController::streetMapFields() const {
    MapServiceFields f;
    f.service = expedia.get();
    f.title = "Expedia";
    f.addressKey = "ExpediaServer";
    return f;
}

MapServiceFields MapsController::satelliteFields() const {
    MapServiceFields f;
    f.service = landsat.get();
    f.title = "Landsat";
    f.addressKey = "LandsatServer";
    f.layerKey = "LandsatLayer";
    JPLSatDownload* wms = landsat.get();
    f.setLayer = [wms](const std::string& layer) { wms->setLayerOverride(layer); };
    return f;
}

MapServiceFields MapsController::tileFields() const {
    MapServiceFields f;
    f.service = tiles.get();
    f.title = "Web map tiles";
    f.addressKey = "TileURLTemplate";
    f.addressLabel = "Tile URL:";
    f.addressExample = "https://tile.example.org/{z}/{x}/{y}.png";
    f.tiles = tiles.get();
    return f;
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
