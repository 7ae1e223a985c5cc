#include "UI/Panels/PrefController.h"
#include "UI/App/SettingsKeys.h"

#include "Elevation/Elevation.h"
#include "SVClasses/Log.h"
#include "SVClasses/SVPreferences.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "Toolkit/Exceptions.h"
#include "UI/App/DesktopContext.h"
#include "UI/App/KVVersionChecker.h"
#include "UI/Panels/TimeZoneSetting.h"
#include "UI/View/OGLView.h"
#include "World/Terrain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {
const char* const INTERPOLATION_NAMES[] = {"None", "Bilinear", "Bilinear (two triangles)", "Bicubic"};
const int SAMPLE_COUNTS[] = {2, 4, 8, 16};

QComboBox* unitPopup(const GTLinearUnit* const list[], const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    for (int i = 0; list[i]; ++i) box->addItem(QString::fromStdString(list[i]->getName()));
    return box;
}

QDoubleSpinBox* offsetField(const char* name) {
    auto* field = new QDoubleSpinBox;
    field->setObjectName(name);
    field->setRange(-1000, 1000);
    field->setDecimals(2);
    field->setSingleStep(0.1);
    return field;
}
}  // namespace

PrefController::PrefController(const DesktopContext& context, OGLView* v, QWidget* parent)
    : QWidget(parent, Qt::Window), prefs(*context.preferences), timeZone(*context.timeZone),
      elevation(*context.elevation), core(context.viewManager, context.units, nullptr), view(v) {
    setObjectName("preferencesPanel");
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildUnits());
    left->addWidget(buildTimeZone());
    left->addWidget(buildUpdateCheck());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(buildTerrain());
    right->addWidget(buildRenderer());
    right->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);
    auto* buttons = new QHBoxLayout;
    revertB = new QPushButton(tr("Revert"));
    revertB->setObjectName("revertB");
    saveB = new QPushButton(tr("Save"));
    saveB->setObjectName("saveB");
    buttons->addStretch();
    buttons->addWidget(revertB);
    buttons->addWidget(saveB);
    layout->addLayout(buttons);
    connect(revertB, &QPushButton::clicked, this, &PrefController::restoreDefaults);
    connect(saveB, &QPushButton::clicked, this, &PrefController::saveDefaults);
    refresh();
    revertB->setEnabled(false);
    saveB->setEnabled(false);
}

QWidget* PrefController::buildUnits() {
    auto* box = new QGroupBox(tr("Units"));
    auto* form = new QFormLayout(box);
    altitudePopup = unitPopup(SVUnits::distances, "altitudePopup");
    distancePopup = unitPopup(SVUnits::distances, "distancePopup");
    speedPopup = unitPopup(SVUnits::speeds, "speedPopup");
    vSpeedPopup = unitPopup(SVUnits::speeds, "vSpeedPopup");
    positionPopup = new QComboBox;
    positionPopup->setObjectName("positionPopup");
    for (int i = 0; GTPositionFormater::Names[i]; ++i) positionPopup->addItem(GTPositionFormater::Names[i]);
    form->addRow(tr("Altitude:"), altitudePopup);
    form->addRow(tr("Distance:"), distancePopup);
    form->addRow(tr("Speed:"), speedPopup);
    form->addRow(tr("Vertical speed:"), vSpeedPopup);
    form->addRow(tr("Position format:"), positionPopup);
    for (QComboBox* popup : {altitudePopup, distancePopup, speedPopup, vSpeedPopup, positionPopup})
        connect(popup, QOverload<int>::of(&QComboBox::activated), this,
                [this, popup](int index) { unitChosen(popup, index); });
    return box;
}

QWidget* PrefController::buildTimeZone() {
    auto* box = new QGroupBox(tr("Time zone of dates"));
    auto* column = new QVBoxLayout(box);
    tzDefaultRB = new QRadioButton(tr("The system's time zone"));
    tzDefaultRB->setObjectName("tzDefaultRB");
    tzCustomRB = new QRadioButton(tr("This time zone:"));
    tzCustomRB->setObjectName("tzCustomRB");
    auto* group = new QButtonGroup(box);
    group->addButton(tzDefaultRB);
    group->addButton(tzCustomRB);
    tzList = new QComboBox;
    tzList->setObjectName("tzList");
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) tzList->addItem(QString::fromUtf8(id));
    column->addWidget(tzDefaultRB);
    column->addWidget(tzCustomRB);
    column->addWidget(tzList);
    connect(tzDefaultRB, &QRadioButton::clicked, this, &PrefController::timeZoneChosen);
    connect(tzCustomRB, &QRadioButton::clicked, this, &PrefController::timeZoneChosen);
    connect(tzList, QOverload<int>::of(&QComboBox::activated), this, &PrefController::timeZoneChosen);
    return box;
}

QWidget* PrefController::buildTerrain() {
    auto* box = new QGroupBox(tr("Terrain"));
    auto* form = new QFormLayout(box);
    addTerrainDetailRows(form);
    addPolygonOffsetRows(form);
    return box;
}

// How finely the ground is drawn and how heights are read between DEM samples.
void PrefController::addTerrainDetailRows(QFormLayout* form) {
    meshResolution = new QSpinBox;
    meshResolution->setObjectName("meshResolution");
    meshResolution->setRange(1, static_cast<int>(Terrain::MAX_MESH_RESOLUTION));
    meshResolution->setToolTip(tr("Cells of the terrain mesh along each axis"));
    terrainDetail = new QComboBox;
    terrainDetail->setObjectName("terrainDetail");
    terrainDetail->addItem(tr("Grid"), Terrain::Grid);
    terrainDetail->addItem(tr("Full"), Terrain::Full);
    terrainDetail->setToolTip(tr("Grid: the mesh resolution over the whole area. Full: the DEM's own detail "
                                 "near the camera, coarser further away"));
    demInterp = new QComboBox;
    demInterp->setObjectName("demInterp");
    for (const char* name : INTERPOLATION_NAMES) demInterp->addItem(tr(name));
    form->addRow(tr("Terrain detail:"), terrainDetail);
    form->addRow(tr("Mesh resolution:"), meshResolution);
    form->addRow(tr("DEM interpolation:"), demInterp);
    connect(meshResolution, &QSpinBox::editingFinished, this, [this] {
        if (refreshing) return;
        prefs.setMeshResolution(static_cast<unsigned>(meshResolution->value()));
        changed();
    });
    connect(terrainDetail, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        prefs.setTerrainDetail(terrainDetail->itemData(index).toInt());
        changed();
    });
    connect(demInterp, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        prefs.setInterpolation(index);
        changed();
    });
}

// How far the tracks' shadows are lifted off the ground, on hardware and on the software renderer.
void PrefController::addPolygonOffsetRows(QFormLayout* form) {
    poEnable = new QCheckBox(tr("Lift the tracks' shadows off the ground (polygon offset)"));
    poEnable->setObjectName("poEnable");
    poFactor = offsetField("poFactor");
    poUnits = offsetField("poUnits");
    poFactorSW = offsetField("poFactorSW");
    poUnitsSW = offsetField("poUnitsSW");
    auto* poDefaultsB = new QPushButton(tr("Defaults"));
    poDefaultsB->setObjectName("poDefaultsB");
    form->addRow(poEnable);
    form->addRow(tr("Factor, units:"), [&] {
        auto* row = new QHBoxLayout;
        row->addWidget(poFactor);
        row->addWidget(poUnits);
        return row;
    }());
    form->addRow(tr("Software renderer:"), [&] {
        auto* row = new QHBoxLayout;
        row->addWidget(poFactorSW);
        row->addWidget(poUnitsSW);
        return row;
    }());
    form->addRow(QString(), poDefaultsB);
    connect(poDefaultsB, &QPushButton::clicked, this, [this] { polygonOffsetChanged(true); });
    connect(poEnable, &QCheckBox::clicked, this, [this] { polygonOffsetChanged(false); });
    for (QDoubleSpinBox* f : {poFactor, poUnits, poFactorSW, poUnitsSW})
        connect(f, &QDoubleSpinBox::editingFinished, this, [this] {
            if (!refreshing) polygonOffsetChanged(false);
        });
}

QWidget* PrefController::buildRenderer() {
    auto* box = new QGroupBox(tr("3D renderer"));
    auto* column = new QVBoxLayout(box);
    swRenderCB = new QCheckBox(tr("Software renderer"));
    swRenderCB->setObjectName("swRenderCB");
    oglCompatibleSelectionCB = new QCheckBox(tr("Compatible selection (always redraw the whole scene)"));
    oglCompatibleSelectionCB->setObjectName("oglCompatibleSelectionCB");
    multisampleCB = new QCheckBox(tr("Smooth edges (multisampling)"));
    multisampleCB->setObjectName("multisampleCB");
    samplesNumberPopup = new QComboBox;
    samplesNumberPopup->setObjectName("samplesNumberPopup");
    for (int n : SAMPLE_COUNTS) samplesNumberPopup->addItem(tr("%1 samples").arg(n), n);
    restartNote = new QLabel(tr("The software renderer and smooth edges take effect at the next start."));
    restartNote->setObjectName("restartNote");
    restartNote->setWordWrap(true);
    column->addWidget(swRenderCB);
    column->addWidget(oglCompatibleSelectionCB);
    auto* row = new QHBoxLayout;
    row->addWidget(multisampleCB);
    row->addWidget(samplesNumberPopup);
    column->addLayout(row);
    column->addWidget(restartNote);
    for (QCheckBox* cb : {swRenderCB, oglCompatibleSelectionCB, multisampleCB})
        connect(cb, &QCheckBox::clicked, this, [this, cb] { rendererChanged(cb); });
    connect(samplesNumberPopup, QOverload<int>::of(&QComboBox::activated), this,
            [this] { rendererChanged(samplesNumberPopup); });
    return box;
}

QWidget* PrefController::buildUpdateCheck() {
    auto* box = new QGroupBox(tr("Update check"));
    auto* form = new QFormLayout(box);
    versionAddress = new QLineEdit;
    versionAddress->setObjectName("versionAddress");
    versionAddress->setPlaceholderText(tr("none: no check"));
    versionAddress->setMaxLength(2048);
    versionAddress->setToolTip(tr("The http or https address that answers with the newest version"));
    form->addRow(tr("Version address:"), versionAddress);
    connect(versionAddress, &QLineEdit::editingFinished, this, &PrefController::addressEdited);
    return box;
}

void PrefController::addressEdited() {
    const QString address = versionAddress->text().trimmed();
    if (address == KVVersionChecker::storedAddress() && !prefs.hasUnsavedModifications()) return;
    const bool usable = address.isEmpty() || VersionCheck::isWebAddress(address.toStdString());
    versionAddress->setStyleSheet(usable ? QString() : "color: red");
    if (!usable) return;
    KVVersionChecker::sharedChecker().setVersionURL(address);
    prefs.markModified();
    changed();
}

void PrefController::refresh() {
    refreshing = true;
    versionAddress->setText(KVVersionChecker::storedAddress());
    versionAddress->setStyleSheet(QString());
    if (view) {
        swRenderCB->setChecked(view->usesSwRenderer());
        oglCompatibleSelectionCB->setChecked(view->rendersLikeSWMode());
        multisampleCB->setChecked(view->isFSAAEnabled());
        const int samples = samplesNumberPopup->findData(view->getSamplesNumber());
        if (samples >= 0) samplesNumberPopup->setCurrentIndex(samples);
        multisampleCB->setEnabled(view->isFSAASupported());
        samplesNumberPopup->setEnabled(view->isFSAASupported());
    }
    if (SVUnits* u = core.units()) {
        altitudePopup->setCurrentIndex(SVPreferences::indexOfUnit(SVUnits::distances, u->getAltitudeUnit()));
        distancePopup->setCurrentIndex(SVPreferences::indexOfUnit(SVUnits::distances, u->getDistanceUnit()));
        speedPopup->setCurrentIndex(SVPreferences::indexOfUnit(SVUnits::speeds, u->getSpeedUnit()));
        vSpeedPopup->setCurrentIndex(SVPreferences::indexOfUnit(SVUnits::speeds, u->getVerticalSpeedUnit()));
        positionPopup->setCurrentIndex(u->getPositionFormater().getType());
    }
    // The platform's list names regions; a stored zone such as "GMT" is offered first.
    const QString zone = QString::fromStdString(prefs.customTimeZoneName());
    if (tzList->findText(zone) < 0) tzList->insertItem(0, zone);
    tzList->setCurrentIndex(tzList->findText(zone));
    tzCustomRB->setChecked(prefs.usesCustomTimeZone());
    tzDefaultRB->setChecked(!prefs.usesCustomTimeZone());
    if (SVViewManager* vm = core.viewManager()) {
        if (Terrain* terrain = vm->getTerrain()) {
            bool enable = false;
            float f = 0, u = 0, fSW = 0, uSW = 0;
            terrain->getPolygonOffsetParams(&enable, &f, &u, &fSW, &uSW);
            poEnable->setChecked(enable);
            poFactor->setValue(f);
            poUnits->setValue(u);
            poFactorSW->setValue(fSW);
            poUnitsSW->setValue(uSW);
            meshResolution->setValue(static_cast<int>(terrain->getMeshResolution()));
            terrainDetail->setCurrentIndex(terrainDetail->findData(terrain->getDetail()));
        }
    }
    demInterp->setCurrentIndex(static_cast<int>(elevation.getInterpolation()));
    refreshing = false;
}

void PrefController::unitChosen(QComboBox* popup, int index) {
    if (popup == altitudePopup)
        prefs.setAltitudeUnit(index);
    else if (popup == distancePopup)
        prefs.setDistanceUnit(index);
    else if (popup == speedPopup)
        prefs.setSpeedUnit(index);
    else if (popup == vSpeedPopup)
        prefs.setVerticalSpeedUnit(index);
    else if (popup == positionPopup)
        prefs.setPositionFormat(index);
    changed();
}

void PrefController::timeZoneChosen() {
    timeZone.setCustomTimeZoneName(tzList->currentText());
    timeZone.setUsesCustomTimeZone(tzCustomRB->isChecked());
    changed();
}

void PrefController::polygonOffsetChanged(bool defaults) {
    if (defaults) {
        refreshing = true;
        poFactor->setValue(0.1);
        poUnits->setValue(50);
        poFactorSW->setValue(0);
        poUnitsSW->setValue(0.1);
        refreshing = false;
    }
    prefs.setPolygonOffset(poEnable->isChecked(), static_cast<float>(poFactor->value()),
                           static_cast<float>(poUnits->value()), static_cast<float>(poFactorSW->value()),
                           static_cast<float>(poUnitsSW->value()));
    changed();
}

void PrefController::rendererChanged(QObject* sender) {
    if (view) {
        if (sender == swRenderCB) {
            view->setPFSWRenderer(swRenderCB->isChecked());
        } else if (sender == oglCompatibleSelectionCB) {
            view->setRenderLikeSWMode(oglCompatibleSelectionCB->isChecked());
        } else {
            view->setFSAAEnabled(multisampleCB->isChecked(), samplesNumberPopup->currentData().toInt());
            view->resetPixelFormat();
        }
    }
    prefs.markModified();
    changed();
}

void PrefController::changed() {
    revertB->setEnabled(prefs.hasUnsavedModifications());
    saveB->setEnabled(prefs.hasUnsavedModifications());
}

void PrefController::saveDefaults() {
    try {
        prefs.save();
    } catch (const Exception& e) {
        QMessageBox::warning(this, tr("The preferences could not be saved"), QString::fromStdString(e.what()));
        return;
    }
    if (view) view->preferences().save();
    timeZone.save();
    const QString address = versionAddress->text().trimmed();
    if (address.isEmpty() || VersionCheck::isWebAddress(address.toStdString()))
        QSettings().setValue(SettingsKeys::VERSION_CHECK_ADDRESS, address);
    changed();
}

void PrefController::restoreDefaults() {
    prefs.revert();
    if (view) view->loadDefaultsForcingPixelFormatUpdate(false);
    timeZone.load();
    KVVersionChecker::sharedChecker().setVersionURL(KVVersionChecker::storedAddress());
    refresh();
    changed();
}

bool PrefController::hasUnsavedModifications() const { return saveB->isEnabled(); }

void PrefController::closeEvent(QCloseEvent* e) {
    if (!hasUnsavedModifications()) {
        e->accept();
        return;
    }
    QMessageBox box(QMessageBox::Question, QString(), CLOSE_QUESTION, QMessageBox::NoButton, this);
    QPushButton* no = box.addButton(tr("No"), QMessageBox::RejectRole);
    box.addButton(tr("Yes"), QMessageBox::AcceptRole);
    box.setDefaultButton(no);
    box.exec();
    if (box.clickedButton() == no)
        e->ignore();
    else
        e->accept();
}
