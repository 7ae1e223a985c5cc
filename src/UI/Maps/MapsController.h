// The maps panel: the map information panel with its calibration panel, and what
// follows a saved calibration (the library reopens the map, and a draped map is draped
// again from its new side file).
#pragma once

#include "UI/Maps/ImageCalibrationController.h"
#include "UI/Maps/MapServiceFields.h"

#include <QPointer>

#include <QWidget>
#include <memory>

struct DesktopContext;
class ExpediaMapsDownload;
class GDALInfoView;
class JPLSatDownload;
class MapDownloadSettingsController;
class QTabWidget;
class TileMapsDownload;
class MapManager;
class OGLView;
class SVViewManager;

class MapsController : public QWidget {
    Q_OBJECT
  public:
    // The context's map library must be there; its settings file keeps the server addresses,
    // its support folder the tile cache.
    MapsController(const DesktopContext& context, OGLView* view, QWidget* parent = nullptr);
    ~MapsController() override;

    GDALInfoView* infoView() const { return info; }
    // The download sub-panels: 0 street map, 1 satellite (WMS), 2 web map tiles.
    MapDownloadSettingsController* downloadPanel(int i) const { return downloads[i]; }
    void showTab(QWidget* page);
    // After "ImageDownloaded": adds the map to the library and drapes it (opaque).
    void imageDownloaded(const QString& sideFile);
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
    // The three download services, described for their settings panels.
    MapServiceFields streetMapFields() const;
    MapServiceFields satelliteFields() const;
    MapServiceFields tileFields() const;

    MapManager& maps;
    SVViewManager* manager;
    GDALInfoView* info;
    QTabWidget* tabs;
    std::unique_ptr<ExpediaMapsDownload> expedia;
    std::unique_ptr<JPLSatDownload> landsat;
    std::unique_ptr<TileMapsDownload> tiles;
    MapDownloadSettingsController* downloads[3];
    QPointer<ImageCalibrationController> calibration;
};
