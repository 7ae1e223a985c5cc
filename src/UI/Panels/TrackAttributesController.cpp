/*
 * Edits the colours, widths, shadow and vertical-speed colours of tracks and the shared waypoint
 * attributes. When exactly one track is selected its render is edited directly; otherwise the
 * panel owns a TrackRender copy of the all-tracks defaults. After each track edit the edited
 * render also becomes the new all-tracks attributes. The refreshing flag stops the controls being
 * filled by refresh from writing back through their value-changed signals.
 */
#include "UI/Panels/TrackAttributesController.h"

#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "UI/App/DesktopContext.h"
#include "UI/Platform/WaypointSymbolIcons.h"
#include "UI/Widgets/ColorWell.h"
#include "UI/Widgets/GTColorGradientView.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Whole numbers from 1 to max, stepped by one.
QDoubleSpinBox* numberField(const char* name, double max) {
    auto* field = new QDoubleSpinBox;
    field->setObjectName(name);
    field->setRange(1, max);
    field->setDecimals(0);
    field->setSingleStep(1);
    return field;
}
}  // namespace

TrackAttributesController::TrackAttributesController(const DesktopContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      observer(context.viewManager, context.units, [this](const std::string& c, bool u) { update(c, u); }),
      vm(context.viewManager) {
    setObjectName("trackAttributesPanel");
    auto* layout = new QVBoxLayout(this);
    tabView = new QTabWidget;
    tabView->setObjectName("tabView");
    tabView->addTab(buildTrackPage(), tr("Tracks"));
    tabView->addTab(buildWaypointPage(), tr("Waypoints"));
    layout->addWidget(tabView);
    // The gradient view exists only after buildTrackPage, so its range is set after the pages are
    // built.
    varioGradientV->setRange(-10, 10);
    // The first call only sets the vertical-speed unit; the second chooses the track and fills
    // every control, since a track must exist before refresh reads it.
    update(GTSettings::SETTINGS, true);
    update("", false);
}

TrackAttributesController::~TrackAttributesController() {
    // Only the panel's own copy is deleted; a selected track's render belongs to the view manager.
    if (isTrackACopy) delete track;
}

QWidget* TrackAttributesController::buildTrackPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // The name, width and label arrays are indexed by the same tag as trackColors and widths, so
    // each row's colour, width and label go together.
    const char* colorNames[3] = {"colorSel", "colorNotSel", "colorPt"};
    const char* widthNames[3] = {"widthSel", "widthNotSel", "pointSize"};
    const QString labels[3] = {tr("Selected track:"), tr("Other tracks:"), tr("Selected fix:")};
    for (int tag = 0; tag < 3; ++tag) {
        trackColors[tag] = new ColorWell(colorNames[tag]);
        widths[tag] = numberField(widthNames[tag], 20);
        widths[tag]->setSuffix(tag == PointTag ? tr(" px (size)") : tr(" px (width)"));
        auto* row = new QHBoxLayout;
        row->addWidget(trackColors[tag]);
        row->addWidget(widths[tag]);
        form->addRow(labels[tag], row);
        connect(trackColors[tag], &ColorWell::colorChosen, this,
                [this, tag] { colorChosen(tag, trackColors[tag]->gtColor()); });
        // valueChanged also fires when refresh sets the value, which is why widthChosen ignores it
        // while refreshing.
        connect(widths[tag], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, tag](double v) { widthChosen(tag, v); });
    }
    column->addLayout(form);
    shadowCB = new QCheckBox(tr("Shadow on the ground"));
    shadowCB->setObjectName("shadowCB");
    useVarioCB = new QCheckBox(tr("Colour by vertical speed"));
    useVarioCB->setObjectName("useVarioCB");
    column->addWidget(shadowCB);
    column->addWidget(useVarioCB);
    // clicked fires only on user action, so refresh's setChecked does not write the value back to
    // the track.
    connect(shadowCB, &QCheckBox::clicked, this, [this](bool on) {
        track->setDisplayShadow(on);
        trackEdited();
    });
    connect(useVarioCB, &QCheckBox::clicked, this, [this](bool on) {
        track->setUseVarioGradient(on);
        trackEdited();
    });
    auto* gradientBox = new QGroupBox(tr("Vertical-speed colours"));
    auto* gradientColumn = new QVBoxLayout(gradientBox);
    varioGradientV = new GTColorGradientView;
    varioGradientV->setObjectName("varioGradientV");
    varioGradientV->setMinimumHeight(80);
    auto* applyGradient = new QPushButton(tr("Apply Colours"));
    applyGradient->setObjectName("applyVarioGradient");
    gradientColumn->addWidget(varioGradientV);
    gradientColumn->addWidget(applyGradient, 0, Qt::AlignRight);
    column->addWidget(gradientBox);
    // The vertical-speed colours reach the track only through this button; edits in the view stay
    // on the panel's copy.
    connect(applyGradient, &QPushButton::clicked, this, &TrackAttributesController::applyVarioGradient);
    auto* applyToAll = new QPushButton(tr("Apply to All Tracks"));
    applyToAll->setObjectName("applyToAll");
    column->addWidget(applyToAll, 0, Qt::AlignRight);
    connect(applyToAll, &QPushButton::clicked, this, [this] {
        if (vm) vm->applyDefaultTrackAttributes();
    });
    column->addStretch();
    return page;
}

QWidget* TrackAttributesController::buildWaypointPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // Unlike the track widths, waypoint sizes may go up to 1000.
    wptSizeTF = numberField("wptSizeTF", 1000);
    wptShapePopup = new QComboBox;
    wptShapePopup->setObjectName("wptShapePopup");
    // Every shape from Point to Line gets an item whose data is its value, which refresh finds
    // with findData.
    for (int s = WaypointsRender::Point; s <= WaypointsRender::Line; ++s)
        wptShapePopup->addItem(WaypointSymbolIcons::shapeIcon(s), WaypointSymbolIcons::shapeName(s), s);
    wptLabelsCB = new QCheckBox(tr("Show the names"));
    wptLabelsCB->setObjectName("wptLabelsCB");
    wptColorSel = new ColorWell("wptColorSel");
    selectionColorSel = new ColorWell("selectionColorSel");
    form->addRow(tr("Size:"), wptSizeTF);
    form->addRow(tr("Symbol:"), wptShapePopup);
    form->addRow(QString(), wptLabelsCB);
    form->addRow(tr("Colour:"), wptColorSel);
    form->addRow(tr("Selection colour:"), selectionColorSel);
    connect(wptSizeTF, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        // Ignored while refreshing, because setValue in refresh emits valueChanged too.
        if (refreshing || !vm) return;
        vm->getAllWaypointsAttributes().setSize(static_cast<float>(v));
        waypointEdited();
    });
    connect(wptShapePopup, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (!vm) return;
        // The chosen item's integer is turned back into a representation, with the current symbol
        // passed along to representationFromInt.
        vm->getAllWaypointsAttributes().setSymbol(WaypointsRender::representationFromInt(
            wptShapePopup->itemData(index).toInt(), vm->getAllWaypointsAttributes().getSymbol()));
        waypointEdited();
    });
    connect(wptLabelsCB, &QCheckBox::clicked, this, [this](bool on) {
        if (!vm) return;
        vm->getAllWaypointsAttributes().setLabelsVisible(on);
        waypointEdited();
    });
    connect(wptColorSel, &ColorWell::colorChosen, this, [this] {
        if (!vm) return;
        const GTColor c = wptColorSel->gtColor();
        // The waypoint attributes take the colour as three floats, red, green and blue.
        const float rgb[3] = {c.getRed(), c.getGreen(), c.getBlue()};
        vm->getAllWaypointsAttributes().setColor(rgb);
        waypointEdited();
    });
    connect(selectionColorSel, &ColorWell::colorChosen, this, [this] {
        // The selection colour goes straight to the view manager and needs no waypoint update.
        if (vm) vm->setSelectionColor(selectionColorSel->gtColor());
    });
    return page;
}

void TrackAttributesController::showTrackOptions() { tabView->setCurrentIndex(0); }

void TrackAttributesController::showWaypointOptions() { tabView->setCurrentIndex(1); }

void TrackAttributesController::update(const std::string&, bool fromUnits) {
    // A unit change only relabels the gradient view and keeps the track and the unapplied gradient
    // edits.
    if (fromUnits) {
        if (SVUnits* u = observer.units()) varioGradientV->setUnit(&u->getVerticalSpeedUnit());
        return;
    }
    chooseTrack();
    // A fresh copy of the track's gradient is made on every other change, dropping gradient edits
    // that were not applied.
    varioGradient = std::make_unique<GTColorGradient>(track->getVarioGradient());
    varioGradientV->setGradient(varioGradient.get());
    refresh();
}

void TrackAttributesController::chooseTrack() {
    TrackRender* selected = nullptr;
    if (vm && vm->getSelectedObjectsNumber() == 1) selected = dynamic_cast<TrackRender*>(*vm->getSelectedObjects());
    if (selected) {
        // Reselecting the same track keeps everything as it is.
        if (selected == track) return;
        if (isTrackACopy) delete track;
        track = selected;
        isTrackACopy = false;
    } else if (!isTrackACopy) {
        track = new TrackRender();
        if (vm) track->setAttributesFrom(vm->getAllTracksAttributes());
        isTrackACopy = true;
    }
}

void TrackAttributesController::refresh() {
    // While refreshing is set, the value-changed handlers that check it do not write the values
    // back.
    refreshing = true;
    trackColors[SelectedTag]->setColor(track->getSelectedColor());
    trackColors[NotSelectedTag]->setColor(track->getNotSelectedColor());
    trackColors[PointTag]->setColor(track->getPointColor());
    shadowCB->setChecked(track->getDisplayShadow());
    useVarioCB->setChecked(track->isUsingVarioGradient());
    widths[SelectedTag]->setValue(track->getSelectedWidth());
    widths[NotSelectedTag]->setValue(track->getNotSelectedWidth());
    widths[PointTag]->setValue(track->getPointSize());
    if (vm) {
        WaypointsRender& wpt = vm->getAllWaypointsAttributes();
        wptSizeTF->setValue(wpt.getSize());
        // A symbol with no item gives findData -1, which leaves the popup with no current item.
        wptShapePopup->setCurrentIndex(wptShapePopup->findData(static_cast<int>(wpt.getSymbol())));
        wptLabelsCB->setChecked(wpt.labelsVisible());
        const float* rgb = wpt.getColor();
        wptColorSel->setColor(GTColor(rgb[0], rgb[1], rgb[2]));
        selectionColorSel->setColor(vm->getSelectionColor());
    }
    refreshing = false;
}

// Any tag other than NotSelectedTag and PointTag sets the selected-track colour.
void TrackAttributesController::colorChosen(int tag, const GTColor& c) {
    if (tag == NotSelectedTag)
        track->setNotSelectedColor(c);
    else if (tag == PointTag)
        track->setPointColor(c);
    else
        track->setSelectedColor(c);
    trackEdited();
}

void TrackAttributesController::widthChosen(int tag, double v) {
    if (refreshing) return;
    const float w = static_cast<float>(v);
    if (tag == NotSelectedTag)
        track->setNotSelectedWidth(w);
    else if (tag == PointTag)
        track->setPointSize(w);
    else
        track->setSelectedWidth(w);
    trackEdited();
}

void TrackAttributesController::trackEdited() {
    // Only a track on screen needs redrawing; in both cases the edited render becomes the
    // all-tracks attributes.
    if (!isTrackACopy) track->setNeedsDisplay();
    if (vm) vm->setAllTracksAttributes(*track);
}

void TrackAttributesController::applyVarioGradient() {
    track->setVarioGradient(*varioGradient);
    trackEdited();
}

void TrackAttributesController::waypointEdited() {
    // The shared waypoint attributes were already changed; this pushes them to the displayed
    // waypoints.
    if (vm) vm->applyDefaultWaypointAttributes();
}
