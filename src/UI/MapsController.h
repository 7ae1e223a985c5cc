// The maps panel: the map information panel with its calibration panel, and what
// follows a saved calibration (the library reopens the map, and a draped map is draped
// again from its new side file).
#pragma once

#include "UI/ImageCalibrationController.h"

#include <QPointer>
#include <QWidget>

class GDALInfoView;
class MapManager;
class OGLView;
class SVViewManager;

class MapsController : public QWidget {
    Q_OBJECT
  public:
    MapsController(MapManager& maps, SVViewManager* viewManager, OGLView* view, QWidget* parent = nullptr);

    GDALInfoView* infoView() const { return info; }
    // The calibration panel last opened, if still open.
    ImageCalibrationController* calibrationPanel() const { return calibration; }

    // Opens the calibration panel on a side file.
    void showCalibration(const QString& sideFile);
    // After "ImageCalibrated": replaces the map in the library and re-drapes it when shown.
    void imageCalibrated(const QString& sideFile);
    // The remove-map command: enabled only while a map is draped.
    bool canRemoveMap() const;
    void removeMap();

  private:
    MapManager& maps;
    SVViewManager* manager;
    GDALInfoView* info;
    QPointer<ImageCalibrationController> calibration;
};
