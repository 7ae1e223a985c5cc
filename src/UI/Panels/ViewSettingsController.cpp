/*
 * Builds the view settings panel: the scene rows (vertical scale, wire frame, map shading and
 * texture options), the displayed-area box and the fog box. Each control acts when the user
 * changes it, writing to the view manager, its World3D or the OpenGL context of the view. refresh
 * goes the other way and copies the view manager's state back into the controls on every notice
 * from the observer. The texture and fog settings make the view's context current around their
 * calls, and refresh does not read them back, so their controls keep what the user last set.
 */
#include "UI/Panels/ViewSettingsController.h"

#include "SVClasses/Log.h"
#include "SVClasses/SVViewManager.h"
#include "Toolkit/Geometry.h"
#include "UI/App/DesktopContext.h"
#include "UI/View/OGLView.h"
#include "UI/Widgets/ColorWell.h"
#include "UI/Widgets/GTGeoCoordinatesView.h"
#include "UI/Widgets/PositionField.h"
#include "World/TextureGLOptions.h"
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

#include <algorithm>
#include <cmath>

namespace {
// In the order of fogTypeMenu's items, so a menu index picks its OpenGL mode.
const GLint FOG_MODES[] = {GL_LINEAR, GL_EXP, GL_EXP2};
// In the order of textureEnv's items.
const GLint TEXTURE_ENV_MODES[] = {GL_REPLACE, GL_DECAL, GL_MODULATE, GL_BLEND};
// In the order of textureClamp's items.
const GLint TEXTURE_WRAP_MODES[] = {GL_CLAMP, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE, GL_REPEAT};

// Created without a parent; the layout that receives it reparents it.
QComboBox* menu(const char* name, const QStringList& items, int current) {
    auto* m = new QComboBox;
    m->setObjectName(name);
    m->addItems(items);
    m->setCurrentIndex(current);
    return m;
}

QDoubleSpinBox* field(const char* name, double min, double max, int decimals, double value) {
    auto* f = new QDoubleSpinBox;
    f->setObjectName(name);
    f->setRange(min, max);
    f->setDecimals(decimals);
    f->setValue(value);
    return f;
}
}  // namespace

// The observer gets no units, so it reports only view manager notices, and each of them, whatever
// its kind, calls refresh.
ViewSettingsController::ViewSettingsController(const DesktopContext& context, OGLView* glView, QWidget* parent)
    : QWidget(parent), observer(context.viewManager, nullptr, [this](const std::string&, bool) { refresh(); }),
      vm(context.viewManager), view(glView) {
    setObjectName("viewSettings");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildSceneRows());
    layout->addWidget(buildAreaBox());
    layout->addWidget(buildFogBox());
    layout->addStretch();
    connectScene();
    // activated and clicked fire only on a user action, not on setCurrentIndex or setChecked, so
    // the defaults set while building apply nothing.
    connect(textureEnv, QOverload<int>::of(&QComboBox::activated), this, &ViewSettingsController::applyTexture);
    connect(textureClamp, QOverload<int>::of(&QComboBox::activated), this, &ViewSettingsController::applyTexture);
    connect(borderColor, &ColorWell::colorChosen, this, &ViewSettingsController::applyTexture);
    connect(fogYesNoB, &QCheckBox::clicked, this, &ViewSettingsController::applyFog);
    connect(fogTypeMenu, QOverload<int>::of(&QComboBox::activated), this, &ViewSettingsController::applyFog);
    for (QDoubleSpinBox* f : {fogDensityTF, fogStartTF, fogEndTF})
        connect(f, &QDoubleSpinBox::editingFinished, this, &ViewSettingsController::applyFog);
    // Replaces the built-in defaults with the view manager's current state.
    refresh();
}

// Vertical scale, wire frame and how the draped map is drawn.
QFormLayout* ViewSettingsController::buildSceneRows() {
    auto* form = new QFormLayout;
    // From 0.1 to 50 in steps of 0.5, one decimal; the 5 stands only until refresh copies the view
    // manager's factor.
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
    // The map's own defaults: modulated by the relief, clamped to its edge.
    textureEnv = menu("textureEnv", {tr("Replace"), tr("Decal"), tr("Modulate"), tr("Blend")}, 2);
    // Index 2 in both menus: "Modulate" maps to GL_MODULATE and "Clamp to edge" to
    // GL_CLAMP_TO_EDGE.
    textureClamp = menu("textureClamp", {tr("Clamp"), tr("Clamp to border"), tr("Clamp to edge"), tr("Repeat")}, 2);
    borderColor = new ColorWell(tr("Map border colour"));
    borderColor->setObjectName("borderColor");
    borderColor->setColor(QColor(Qt::black));
    form->addRow(tr("Map texture:"), textureEnv);
    form->addRow(tr("Beyond the map:"), textureClamp);
    form->addRow(tr("Border colour:"), borderColor);
    return form;
}

QGroupBox* ViewSettingsController::buildAreaBox() {
    auto* areaBox = new QGroupBox(tr("Displayed area (degrees)"));
    auto* areaForm = new QFormLayout(areaBox);
    areaCorner = new GTGeoCoordinatesView;
    areaCorner->latitudeField()->setObjectName("ulLat");
    areaCorner->longitudeField()->setObjectName("ulLon");
    areaCorner->setLatitude(0);
    areaCorner->setLongitude(0);
    // The 0.001 minimum keeps the width and height above zero, which refresh also requires before
    // copying an area back.
    areaWidth = field("width", 0.001, MAX_AREA_DEGREES, 4, 0.5);
    areaHeight = field("height", 0.001, MAX_AREA_DEGREES, 4, 0.5);
    areaForm->addRow(tr("North-west corner:"), areaCorner);
    // The lambda is called at once and yields the layout that puts both fields on one row.
    areaForm->addRow(tr("Width, height:"), [&] {
        auto* row = new QHBoxLayout;
        row->addWidget(areaWidth);
        row->addWidget(areaHeight);
        return row;
    }());
    auto* areaApply = new QPushButton(tr("Show This Area"));
    areaApply->setObjectName("areaApply");
    areaForm->addRow(QString(), areaApply);
    connect(areaApply, &QPushButton::clicked, this, &ViewSettingsController::applyArea);
    return areaBox;
}

QGroupBox* ViewSettingsController::buildFogBox() {
    auto* fogBox = new QGroupBox(tr("Fog"));
    auto* fogForm = new QFormLayout(fogBox);
    fogYesNoB = new QCheckBox(tr("Fog"));
    fogYesNoB->setObjectName("fogYesNoB");
    fogTypeMenu = new QComboBox;
    fogTypeMenu->setObjectName("fogTypeMenu");
    fogTypeMenu->addItems({tr("Linear"), tr("Exponential"), tr("Exponential squared")});
    // Index 1, "Exponential", maps to GL_EXP.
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
    return fogBox;
}

void ViewSettingsController::connectScene() {
    connect(verticalScale, &QDoubleSpinBox::editingFinished, this, [this] {
        // The float comparison skips a set that would not change the factor.
        if (vm && static_cast<float>(verticalScale->value()) != vm->getAltitudeZoomFactor())
            vm->setAltitudeZoomFactor(static_cast<float>(verticalScale->value()));
    });
    // The arrows of the field apply at once too.
    connect(verticalScale, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        // While the field has focus, typed values are left to editingFinished, so each keystroke
        // does not rescale the scene.
        if (vm && !verticalScale->hasFocus() && static_cast<float>(v) != vm->getAltitudeZoomFactor())
            vm->setAltitudeZoomFactor(static_cast<float>(v));
    });
    connect(drawWireframe, &QCheckBox::clicked, this, [this](bool on) {
        if (!vm) return;
        vm->getWorld3D()->setRenderingWireframe(on);
        vm->getWorld3D()->setNeedsDisplay(false);
    });
    connect(modulateCB, &QCheckBox::clicked, this, [this](bool on) {
        if (!vm) return;
        // The map's texture is built again, in the view's context.
        if (view && view->context()) view->makeCurrent();
        vm->setModulateMap(on);
        if (view && view->context()) view->doneCurrent();
    });
}

void ViewSettingsController::refresh() {
    if (!vm) return;
    // Blocks valueChanged so that copying the factor in is not written back to the view manager;
    // the block ends with the scope.
    const QSignalBlocker block(verticalScale);
    verticalScale->setValue(vm->getAltitudeZoomFactor());
    verticalScale->setToolTip(QString::asprintf("Altitude scale: %.1f", vm->getAltitudeZoomFactor()));
    // setChecked does not emit clicked, so these need no blocker.
    drawWireframe->setChecked(vm->getWorld3D()->isRenderingWireframe());
    modulateCB->setChecked(vm->isMapModulated());
    const GTRectangle& area = vm->getDisplayedArea();
    // Copied only when the area has a positive size and neither corner field is being typed in.
    if (area.width > 0 && area.height > 0 && !areaCorner->latitudeField()->hasFocus() &&
        !areaCorner->longitudeField()->hasFocus()) {
        areaCorner->setLatitude(area.y);
        areaCorner->setLongitude(area.x);
        areaWidth->setValue(area.width);
        areaHeight->setValue(area.height);
    }
}

void ViewSettingsController::applyArea() {
    if (!vm) return;
    const double lat = areaCorner->latitude();
    const double lon = areaCorner->longitude();
    // An empty corner field is no area.
    if (std::isnan(lat) || std::isnan(lon)) return;
    // Longitude is x and latitude y, the same order refresh reads back from area.x and area.y.
    vm->setDisplayedArea(GTRectangle(lon, lat, areaWidth->value(), areaHeight->value()));
    debug("Updated area");
    vm->getWorld3D()->setNeedsDisplay(false);
}

void ViewSettingsController::applyTexture() {
    if (!vm || !view || !view->context()) return;
    TextureGLOptions options;
    // Indices are clamped to 0 to 3: an index of -1 (no current item) becomes 0, GL_REPLACE.
    options.combine = TEXTURE_ENV_MODES[std::max(0, std::min(textureEnv->currentIndex(), 3))];
    options.wrap = TEXTURE_WRAP_MODES[std::max(0, std::min(textureClamp->currentIndex(), 3))];
    const QColor c = borderColor->color();
    // The border colour as RGBA floats from 0 to 1.
    const float border[4] = {static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
                             static_cast<float>(c.blueF()), static_cast<float>(c.alphaF())};
    std::copy(border, border + 4, options.border);
    // The view's context is current for the whole call and released right after.
    view->makeCurrent();
    vm->setMapTextureOptions(options);
    view->doneCurrent();
    vm->getWorld3D()->setNeedsDisplay(false);
    // Schedules a repaint so the new options show.
    view->update();
}

// Fog is state of the 3D view's OpenGL context, set while it is current.
void ViewSettingsController::applyFog() {
    // Fog needs the view's context but not the view manager, which is only asked for a redraw when
    // present.
    if (!view || !view->context()) return;
    view->makeCurrent();
    glFogf(GL_FOG_START, static_cast<float>(fogStartTF->value()));
    glFogf(GL_FOG_END, static_cast<float>(fogEndTF->value()));
    // The index is clamped to 0 to 2, the three entries of FOG_MODES.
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
