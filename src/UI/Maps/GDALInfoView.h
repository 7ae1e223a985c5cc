// The map information panel: the maps of the library with their size, georeferencing
// and a preview, and the buttons that drape the chosen map over the terrain, take it off,
// read the folder again and open the calibration of a map without georeferencing.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

#include <memory>

class Map;
class MapManager;
class OGLView;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class SVUnits;
class SVViewManager;

class GDALInfoView : public QWidget {
    Q_OBJECT
  public:
    // Long side of the preview [pixels].
    static constexpr int PREVIEW_SIZE = 300;

    // The view gives the OpenGL context in which textures are made; either may be null in
    // tests without a window (draping is then impossible).
    GDALInfoView(MapManager& maps, SVViewManager* viewManager, SVUnits* units, OGLView* view,
                 QWidget* parent = nullptr);

    // Lists the library's maps again, keeping the selected title (the first otherwise).
    void reloadList();
    // Reads the Maps folder again, then the list.
    void rescan();
    // The map chosen in the list, or none.
    std::shared_ptr<Map> selectedMap() const;
    bool selectMap(const QString& title);

    // Drapes the chosen map (opaque: Decal, otherwise Modulate; halving when asked).
    void drapeSelected();
    // Takes the draped map off the terrain (the Remove Map command).
    void removeMap();
    // Drapes a given map; alerts and returns false when its texture cannot be made.
    bool drape(const std::shared_ptr<Map>& map, bool modulate, bool divideBy2);
    void openCalibration();

    // Shows the chosen map's details and preview.
    void showSelected();

  signals:
    // The side file of the map to calibrate.
    void calibrateRequested(const QString& sideFile);
    // A map was draped or taken off.
    void drapedMapChanged();

  private:
    QWidget* buildDetailsPage();
    QHBoxLayout* buildDrapeOptions();
    QHBoxLayout* buildButtons();
    void connectControls();
    // The opaque box follows the one shading setting of the view manager.
    void showShading();
    void showPreview(const std::shared_ptr<Map>& map);
    void updateButtons();

    MapManager& maps;
    SVViewManager* manager;
    // The draped map's shading and the position format of the centre.
    PanelObserver coreObserver;
    OGLView* glView;
    QStackedWidget* pages;
    QListWidget* list;
    QLabel* emptyText;
    QLabel* sizeText;
    QLabel* bandsText;
    QLabel* georefText;
    QLabel* preview;
    QLabel* progressLine;
    QCheckBox* opaqueBox;
    QCheckBox* compatibleBox;
    QPushButton* drapeButton;
    QPushButton* rescanButton;
    QPushButton* removeButton;
    QPushButton* calibrateButton;
};
