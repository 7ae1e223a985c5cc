// The terrain attributes window: the colours of the terrain by altitude (edited on the
// panel's own copy of the gradient, applied with Apply together with the sea colour) and how
// much terrain is loaded around the displayed area.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

#include <memory>

struct DesktopContext;
class ColorWell;
class GTColorGradient;
class GTColorGradientView;
class QCheckBox;
class QSpinBox;

class TerrainAttributesController : public QWidget {
    Q_OBJECT
  public:
    static constexpr float LOW_RANGE_MIN = 0, LOW_RANGE_MAX = 5000;
    static constexpr float WIDE_RANGE_MIN = -10000, WIDE_RANGE_MAX = 9000;

    explicit TerrainAttributesController(const DesktopContext& context, QWidget* parent = nullptr);
    ~TerrainAttributesController() override;

    GTColorGradientView* gradientView() const { return gradView; }
    void apply();

  private:
    PanelObserver observer;
    SVViewManager* vm;
    std::unique_ptr<GTColorGradient> gradient;
    GTColorGradientView* gradView;
    ColorWell* seaColor;
    QSpinBox* areaEnlarge;
    QCheckBox* wideRange;
};
