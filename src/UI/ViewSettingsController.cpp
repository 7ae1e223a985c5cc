#include "UI/ViewSettingsController.h"

#include "SVClasses/Log.h"
#include "SVClasses/SVViewManager.h"
#include "Toolkit/Geometry.h"
#include "UI/OGLView.h"
#include "World/World3D.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <GL/gl.h>

namespace {
const GLint FOG_MODES[] = {GL_LINEAR, GL_EXP, GL_EXP2};

QDoubleSpinBox* field(const char* name, double min, double max, int decimals, double value) {
    auto* f = new QDoubleSpinBox;
    f->setObjectName(name);
    f->setRange(min, max);
    f->setDecimals(decimals);
    f->setValue(value);
    return f;
}
}  // namespace

ViewSettingsController::ViewSettingsController(SVViewManager* viewManager, OGLView* glView, QWidget* parent)
    : QWidget(parent), observer(viewManager, nullptr, [this](const std::string&, bool) { refresh(); }), vm(viewManager),
      view(glView) {
    setObjectName("viewSettings");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    verticalScale = field("verticalScale", 0.1, 50, 1, 5);
    verticalScale->setSingleStep(0.5);
    drawWireframe = new QCheckBox(tr("Wire frame"));
    drawWireframe->setObjectName("drawWireframe");
    modulateCB = new QCheckBox(tr("Shade the map with the relief"));
    modulateCB->setObjectName("modulateCB");
    modulateCB->setChecked(true);
    form->addRow(tr("Vertical scale:"), verticalScale);
    form->addRow(QString(), drawWireframe);
    form->addRow(QString(), modulateCB);
    layout->addLayout(form);

    auto* areaBox = new QGroupBox(tr("Displayed area (degrees)"));
    auto* areaForm = new QFormLayout(areaBox);
    ulLat = field("ulLat", -90, 90, 4, 0);
    ulLon = field("ulLon", -180, 180, 4, 0);
    areaWidth = field("width", 0.001, MAX_AREA_DEGREES, 4, 0.5);
    areaHeight = field("height", 0.001, MAX_AREA_DEGREES, 4, 0.5);
    areaForm->addRow(tr("North latitude:"), ulLat);
    areaForm->addRow(tr("West longitude:"), ulLon);
    areaForm->addRow(tr("Width, height:"), [&] {
        auto* row = new QHBoxLayout;
        row->addWidget(areaWidth);
        row->addWidget(areaHeight);
        return row;
    }());
    auto* areaApply = new QPushButton(tr("Show This Area"));
    areaApply->setObjectName("areaApply");
    areaForm->addRow(QString(), areaApply);
    layout->addWidget(areaBox);

    auto* fogBox = new QGroupBox(tr("Fog"));
    auto* fogForm = new QFormLayout(fogBox);
    fogYesNoB = new QCheckBox(tr("Fog"));
    fogYesNoB->setObjectName("fogYesNoB");
    fogTypeMenu = new QComboBox;
    fogTypeMenu->setObjectName("fogTypeMenu");
    fogTypeMenu->addItems({tr("Linear"), tr("Exponential"), tr("Exponential squared")});
    fogTypeMenu->setCurrentIndex(1);
    fogDensityTF = field("fogDensityTF", 0, 10, 2, 0.3);
    fogStartTF = field("fogStartTF", 0, 1e6, 1, 1);
    fogEndTF = field("fogEndTF", 0, 1e6, 1, 20);
    fogForm->addRow(QString(), fogYesNoB);
    fogForm->addRow(tr("Mode:"), fogTypeMenu);
    fogForm->addRow(tr("Density:"), fogDensityTF);
    fogForm->addRow(tr("Start, end:"), [&] {
        auto* row = new QHBoxLayout;
        row->addWidget(fogStartTF);
        row->addWidget(fogEndTF);
        return row;
    }());
    layout->addWidget(fogBox);
    layout->addStretch();

    connect(verticalScale, &QDoubleSpinBox::editingFinished, this, [this] {
        if (vm && static_cast<float>(verticalScale->value()) != vm->getAltitudeZoomFactor())
            vm->setAltitudeZoomFactor(static_cast<float>(verticalScale->value()));
    });
    // The arrows of the field apply at once too.
    connect(verticalScale, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        if (vm && !verticalScale->hasFocus() && static_cast<float>(v) != vm->getAltitudeZoomFactor())
            vm->setAltitudeZoomFactor(static_cast<float>(v));
    });
    connect(drawWireframe, &QCheckBox::clicked, this, [this](bool on) {
        if (!vm) return;
        vm->getWorld3D()->setRenderingWireframe(on);
        vm->getWorld3D()->setNeedsDisplay(false);
    });
    connect(modulateCB, &QCheckBox::clicked, this, [this](bool on) {
        if (vm) vm->setModulateMap(on);
    });
    connect(areaApply, &QPushButton::clicked, this, &ViewSettingsController::applyArea);
    connect(fogYesNoB, &QCheckBox::clicked, this, &ViewSettingsController::applyFog);
    connect(fogTypeMenu, QOverload<int>::of(&QComboBox::activated), this, &ViewSettingsController::applyFog);
    for (QDoubleSpinBox* f : {fogDensityTF, fogStartTF, fogEndTF})
        connect(f, &QDoubleSpinBox::editingFinished, this, &ViewSettingsController::applyFog);
    refresh();
}

void ViewSettingsController::refresh() {
    if (!vm) return;
    const QSignalBlocker block(verticalScale);
    verticalScale->setValue(vm->getAltitudeZoomFactor());
    verticalScale->setToolTip(QString::asprintf("Altitude scale: %.1f", vm->getAltitudeZoomFactor()));
    drawWireframe->setChecked(vm->getWorld3D()->isRenderingWireframe());
    const GTRectangle& area = vm->getDisplayedArea();
    if (area.width > 0 && area.height > 0 && !ulLat->hasFocus()) {
        ulLat->setValue(area.y);
        ulLon->setValue(area.x);
        areaWidth->setValue(area.width);
        areaHeight->setValue(area.height);
    }
}

void ViewSettingsController::applyArea() {
    if (!vm) return;
    vm->setDisplayedArea(GTRectangle(ulLon->value(), ulLat->value(), areaWidth->value(), areaHeight->value()));
    debug("Updated area");
    vm->getWorld3D()->setNeedsDisplay(false);
}

// Fog is state of the 3D view's OpenGL context, set while it is current.
void ViewSettingsController::applyFog() {
    if (!view || !view->context()) return;
    view->makeCurrent();
    glFogf(GL_FOG_START, static_cast<float>(fogStartTF->value()));
    glFogf(GL_FOG_END, static_cast<float>(fogEndTF->value()));
    glFogi(GL_FOG_MODE, FOG_MODES[std::max(0, std::min(fogTypeMenu->currentIndex(), 2))]);
    glFogf(GL_FOG_DENSITY, static_cast<float>(fogDensityTF->value()));
    if (fogYesNoB->isChecked())
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);
    view->doneCurrent();
    if (vm) vm->getWorld3D()->setNeedsDisplay(false);
    view->update();
}
