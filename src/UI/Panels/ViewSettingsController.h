// The view settings beside the 3D view: vertical scale, wire-frame terrain, the draped
// map's shading, how its texture combines and wraps and its border colour, an explicit
// displayed area, and fog. The vertical scale is kept in the settings; the rest holds for
// this run.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

struct DesktopContext;
class GTGeoCoordinatesView;
class ColorWell;
class OGLView;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QDoubleSpinBox;

class ViewSettingsController : public QWidget {
    Q_OBJECT
  public:
    // Largest area the user may type, in degrees: the terrain of a larger one is not loaded.
    static constexpr double MAX_AREA_DEGREES = 10;

    ViewSettingsController(const DesktopContext& context, OGLView* view, QWidget* parent = nullptr);

    void refresh();

  private:
    QFormLayout* buildSceneRows();
    QGroupBox* buildAreaBox();
    QGroupBox* buildFogBox();
    void connectScene();
    void applyArea();
    void applyFog();
    // The texture choices, in the 3D view's OpenGL context.
    void applyTexture();

    PanelObserver observer;
    SVViewManager* vm;
    OGLView* view;
    QDoubleSpinBox* verticalScale;
    QCheckBox* drawWireframe;
    QCheckBox* modulateCB;
    QComboBox* textureEnv;
    QComboBox* textureClamp;
    ColorWell* borderColor;
    // The north-west corner (ulLat, ulLon).
    GTGeoCoordinatesView* areaCorner;
    QDoubleSpinBox* areaWidth;
    QDoubleSpinBox* areaHeight;
    QCheckBox* fogYesNoB;
    QComboBox* fogTypeMenu;
    QDoubleSpinBox* fogDensityTF;
    QDoubleSpinBox* fogStartTF;
    QDoubleSpinBox* fogEndTF;
};
