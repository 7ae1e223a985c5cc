#include "UI/MapsController.h"

#include "SVClasses/Map.h"
#include "SVClasses/MapManager.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"
#include "UI/GDALInfoView.h"
#include "UI/ImageCalibrationController.h"

#include <QVBoxLayout>

MapsController::MapsController(MapManager& mapLibrary, SVViewManager* viewManager, OGLView* view, QWidget* parent)
    : QWidget(parent), maps(mapLibrary), manager(viewManager) {
    setObjectName("mapsPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    info = new GDALInfoView(maps, viewManager, view);
    layout->addWidget(info);
    connect(info, &GDALInfoView::calibrateRequested, this, &MapsController::showCalibration);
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
