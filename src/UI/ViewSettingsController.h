// The view settings beside the 3D view: vertical scale, wire-frame terrain, the draped
// map's shading, an explicit displayed area, and fog. The vertical scale is kept in the
// settings; the area, the wire frame and the fog hold for this run.
#pragma once

#include "UI/PanelObserver.h"

#include <QWidget>

class OGLView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

class ViewSettingsController : public QWidget {
    Q_OBJECT
  public:
    // Largest area the user may type, in degrees: the terrain of a larger one is not loaded.
    static constexpr double MAX_AREA_DEGREES = 10;

    ViewSettingsController(SVViewManager* viewManager, OGLView* view, QWidget* parent = nullptr);

    void refresh();

  private:
    void applyArea();
    void applyFog();

    PanelObserver observer;
    SVViewManager* vm;
    OGLView* view;
    QDoubleSpinBox* verticalScale;
    QCheckBox* drawWireframe;
    QCheckBox* modulateCB;
    QDoubleSpinBox* ulLat;
    QDoubleSpinBox* ulLon;
    QDoubleSpinBox* areaWidth;
    QDoubleSpinBox* areaHeight;
    QCheckBox* fogYesNoB;
    QComboBox* fogTypeMenu;
    QDoubleSpinBox* fogDensityTF;
    QDoubleSpinBox* fogStartTF;
    QDoubleSpinBox* fogEndTF;
};
