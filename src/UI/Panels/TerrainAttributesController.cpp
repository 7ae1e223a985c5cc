/*
 * Edits the terrain colour gradient on a private copy, the sea colour and the enlargement of the
 * loaded area around the flights. The gradient and sea colour reach the view manager only through
 * apply, while the enlargement goes through as soon as its field is left. The observer watches
 * only the units, to show the gradient's axis in the current altitude unit.
 */
#include "UI/Panels/TerrainAttributesController.h"

#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Toolkit/Color.h"
#include "UI/App/DesktopContext.h"
#include "UI/Widgets/ColorWell.h"
#include "UI/Widgets/GTColorGradientView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

// The observer gets no view manager, only the units, so this panel reacts to unit changes and not
// to selection or area changes.
TerrainAttributesController::TerrainAttributesController(const DesktopContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), observer(nullptr, context.units,
                                            [this](const std::string&, bool) {
                                                if (SVUnits* u = observer.units())
                                                    gradView->setUnit(&u->getAltitudeUnit());
                                            }),
      vm(context.viewManager) {
    setObjectName("terrainAttributesPanel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Colours by altitude (double-click to add or recolour a key, "
                                    "drag to move it, Delete to remove it):")));
    gradView = new GTColorGradientView;
    gradView->setObjectName("gradView");
    gradView->setMinimumSize(360, 90);
    layout->addWidget(gradView);
    wideRange = new QCheckBox(tr("Show altitudes from -10000 to 9000 m"));
    wideRange->setObjectName("wideRange");
    layout->addWidget(wideRange);
    auto* form = new QFormLayout;
    seaColor = new ColorWell("seaColor");
    areaEnlarge = new QSpinBox;
    areaEnlarge->setObjectName("areaEnlarge");
    areaEnlarge->setRange(0, 200);
    areaEnlarge->setSuffix(" %");
    areaEnlarge->setToolTip(tr("Terrain loaded around the flights"));
    form->addRow(tr("Sea:"), seaColor);
    form->addRow(tr("Terrain around the flights:"), areaEnlarge);
    layout->addLayout(form);
    auto* applyB = new QPushButton(tr("Apply"));
    applyB->setObjectName("applyTerrain");
    layout->addWidget(applyB, 0, Qt::AlignRight);

    if (vm) {
        // The gradient is copied so that editing it in the view leaves the displayed terrain
        // unchanged until Apply; without a view manager a default gradient is edited and never
        // applied.
        gradient = std::make_unique<GTColorGradient>(vm->getColorGradient());
        seaColor->setColor(vm->getSeaColor());
        // The view manager keeps the enlargement as a fraction and the field shows a percentage,
        // so 0.25 shows as 25 %.
        areaEnlarge->setValue(static_cast<int>(std::lround(vm->getAreaEnlargement() * 100)));
    } else {
        gradient = std::make_unique<GTColorGradient>();
    }
    gradView->setGradient(gradient.get());
    // The panel starts on the 0 to 5000 range; the check box switches to the wide range covering
    // below sea level, and back.
    gradView->setRange(LOW_RANGE_MIN, LOW_RANGE_MAX);
    if (SVUnits* u = observer.units()) gradView->setUnit(&u->getAltitudeUnit());

    connect(wideRange, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            gradView->setRange(WIDE_RANGE_MIN, WIDE_RANGE_MAX);
        else
            gradView->setRange(LOW_RANGE_MIN, LOW_RANGE_MAX);
    });
    connect(applyB, &QPushButton::clicked, this, &TerrainAttributesController::apply);
    // Unlike the colours, the enlargement is sent when editing of the field ends, with 25 % sent
    // as 0.25.
    connect(areaEnlarge, &QSpinBox::editingFinished, this, [this] {
        if (vm) vm->setAreaEnlargement(static_cast<float>(areaEnlarge->value()) / 100.0f);
    });
}

TerrainAttributesController::~TerrainAttributesController() = default;

// The sea colour and the edited copy of the gradient are sent together; the copy is kept, so
// further edits start from what was applied.
void TerrainAttributesController::apply() {
    if (!vm) return;
    vm->setSeaColor(seaColor->gtColor());
    vm->setColorGradient(*gradient);
}
