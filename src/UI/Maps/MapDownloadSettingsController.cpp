/*
 * Edits one map download service, held as the reference svc, in a form and passes that service to
 * a MapDownloader. The constructor adds the rows section by section, connects them and finally
 * applies the stored server address. Each field's edit writes into svc and then calls refresh,
 * which reads every value back from svc, converting the area between the service's extents and
 * either degrees or the user's distance unit. updateState enables Download, Cancel and "Use
 * displayed area" according to the address, the downloader's running state and the view manager's
 * displayed area. The downloader's progress, finished and failed signals drive the bar and status,
 * and finished also emits downloaded.
 */
#include "UI/Maps/MapDownloadSettingsController.h"

#include "Maps/AreaConversion.h"
#include "Maps/MapsDownload.h"
#include "Maps/TileMapsDownload.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/GTProperties.h"
#include "UI/Maps/MapDownloader.h"
#include "UI/View/OGLView.h"
#include "UI/Widgets/GTGeoCoordinatesView.h"
#include "UI/Widgets/PositionField.h"
#include "World/OpenGLUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <GL/gl.h>

#include <cmath>

namespace {
// Enlarges the displayed area by 2 % when it becomes the download extents; for example a 2° wide
// view gives 2.04°.
constexpr double DISPLAYED_AREA_MARGIN = 1.02;

// Returns NaN for anything that is not a finite positive number, so "0", "-3" and "abc" all give
// NaN while "2.5" gives 2.5.
double number(const QLineEdit* field) {
    bool ok = false;
    const double v = field->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && v > 0 ? v : std::nan("");
}

}  // namespace

// svc binds to *f.service, so that service must outlive this panel.
MapDownloadSettingsController::MapDownloadSettingsController(const MapServiceFields& f, GTProperties* prefs,
                                                             const QString& tileCache, SVViewManager* viewManager,
                                                             SVUnits* u, OGLView* view, QWidget* parent)
    : QWidget(parent), fields(f), svc(*f.service), properties(prefs), key(f.addressKey), manager(viewManager),
      glView(view), loader(std::make_unique<MapDownloader>(tileCache)) {
    // The displayed area enables "Use displayed area"; the units redraw the area fields.
    observer = std::make_unique<PanelObserver>(manager, u, [this](const std::string& change, bool fromUnits) {
        // A units change redraws every field, because the area is shown in the distance unit. A
        // change of the displayed area only re-enables buttons.
        if (fromUnits)
            refresh();
        else if (change == SVViewManager::AREA_CHANGED)
            updateState();
    });
    // addTileRows adds nothing for a service without tiles, which leaves zoom and tileLimit null;
    // refresh checks zoom before using it.
    auto* form = new QFormLayout(this);
    addServerRows(form);
    addAreaRows(form);
    addTileRows(form);
    addSizeRows(form);
    addDownloadRows(form);
    connectFields();
    connectDownloader();
    // The address is applied last because addressChanged calls refresh, which needs every widget
    // to exist. It also writes the address back to prefs under key.
    setServerAddress(prefs ? QString::fromStdString(prefs->getString(key.toStdString(), "")) : QString());
}

void MapDownloadSettingsController::addServerRows(QFormLayout* form) {
    address = new QLineEdit;
    address->setObjectName("serverAddress");
    address->setPlaceholderText(fields.addressExample);
    form->addRow(tr(fields.addressLabel), address);
    addressNote = new QLabel;
    addressNote->setObjectName("addressNote");
    addressNote->setWordWrap(true);
    form->addRow(addressNote);
    // The layer row exists only when the service has a layer key. The stored layer is passed to
    // setLayer at once, so the service starts with it before any edit.
    if (fields.layerKey) {
        layer =
            new QLineEdit(properties ? QString::fromStdString(properties->getString(fields.layerKey, "")) : QString());
        layer->setPlaceholderText(tr("the type's own layer"));
        if (fields.setLayer) fields.setLayer(layer->text().toStdString());
        connect(layer, &QLineEdit::editingFinished, this, [this] {
            const std::string name = layer->text().trimmed().toStdString();
            if (fields.setLayer) fields.setLayer(name);
            if (properties) properties->set(fields.layerKey, name);
        });
        form->addRow(tr("Layer:"), layer);
    }
    type = new QComboBox;
    // The type list ends with a null pointer. A combo index equals the type index given to
    // setUserSelectedType.
    for (const char* const* t = svc.getUserSelectableTypes(); *t; ++t) type->addItem(*t);
    form->addRow(tr("Type:"), type);
}

void MapDownloadSettingsController::addAreaRows(QFormLayout* form) {
    centre = new GTGeoCoordinatesView;
    centre->latitudeField()->setObjectName("centreLatitude");
    centre->longitudeField()->setObjectName("centreLongitude");
    form->addRow(tr("Centre:"), centre);
    auto* area = new QHBoxLayout;
    area->addWidget(areaWidth = new QLineEdit);
    area->addWidget(new QLabel("x"));
    area->addWidget(areaHeight = new QLineEdit);
    area->addWidget(areaUnit = new QLabel);
    areaWidth->setObjectName("areaWidth");
    areaHeight->setObjectName("areaHeight");
    form->addRow(tr("Area:"), area);
    inDegrees = new QCheckBox(tr("Area in degrees"));
    form->addRow(inDegrees);
}

void MapDownloadSettingsController::addTileRows(QFormLayout* form) {
    TileMapsDownload* tiles = fields.tiles;
    if (!tiles) return;
    zoom = new QSpinBox;
    zoom->setObjectName("zoom");
    zoom->setRange(0, TileMapsDownload::MAX_ZOOM);
    form->addRow(tr("Zoom:"), zoom);
    tileLimit = new QSpinBox;
    tileLimit->setRange(1, 10000);
    // The tile limit is read from prefs under "TileRequestLimit" and passed to the tile service
    // immediately, not only when the spin box changes.
    tileLimit->setValue(properties ? properties->getInt("TileRequestLimit", TileMapsDownload::DEFAULT_MAX_TILES)
                                   : TileMapsDownload::DEFAULT_MAX_TILES);
    tiles->setMaxTiles(tileLimit->value());
    form->addRow(tr("At most tiles:"), tileLimit);
    // A zoom change triggers a full refresh, because for tiles the pixel size and scale follow the
    // zoom.
    connect(zoom, qOverload<int>(&QSpinBox::valueChanged), this, [this, tiles](int z) {
        tiles->setZoom(z);
        refresh();
    });
    // The tile limit does not change the area or size, so only the button states are updated.
    connect(tileLimit, qOverload<int>(&QSpinBox::valueChanged), this, [this, tiles](int n) {
        tiles->setMaxTiles(n);
        if (properties) properties->set("TileRequestLimit", static_cast<long>(n));
        updateState();
    });
}

// The image size; for tiles it follows from the zoom and cannot be typed.
void MapDownloadSettingsController::addSizeRows(QFormLayout* form) {
    // Only services without tiles let the user type the pixel size or use the size buttons.
    const bool typed = !fields.tiles;
    auto* size = new QHBoxLayout;
    int maxW = 0;
    int maxH = 0;
    svc.getMaxDimensions(maxW, maxH);
    size->addWidget(pixelWidth = new QSpinBox);
    size->addWidget(new QLabel("x"));
    size->addWidget(pixelHeight = new QSpinBox);
    pixelWidth->setRange(1, maxW);
    pixelHeight->setRange(1, maxH);
    pixelWidth->setEnabled(typed);
    pixelHeight->setEnabled(typed);
    maxButton = new QPushButton(tr("Maximum size"));
    bestButton = new QPushButton(tr("Best size"));
    maxButton->setEnabled(typed);
    // Best size also needs an OpenGL view, because it asks the view's context for its largest
    // texture.
    bestButton->setEnabled(typed && glView);
    size->addWidget(maxButton);
    size->addWidget(bestButton);
    form->addRow(tr("Image (pix):"), size);
    form->addRow(tr("Scale:"), scaleText = new QLabel);
    fileName = new QLineEdit;
    fileName->setObjectName("fileName");
    form->addRow(tr("File name:"), fileName);
}

void MapDownloadSettingsController::addDownloadRows(QFormLayout* form) {
    displayedArea = new QPushButton(tr("Use displayed area"));
    displayedArea->setObjectName("useDisplayedArea");
    downloadButton = new QPushButton(tr("Download"));
    downloadButton->setObjectName("downloadButton");
    auto* actions = new QHBoxLayout;
    actions->addWidget(displayedArea);
    actions->addWidget(downloadButton);
    form->addRow(actions);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(bar = new QProgressBar, 1);
    progressRow->addWidget(cancelButton = new QPushButton(tr("Cancel")));
    bar->setObjectName("downloadProgress");
    cancelButton->setObjectName("cancelButton");
    form->addRow(progressRow);
    form->addRow(status = new QLabel);
    status->setObjectName("downloadStatus");
    status->setWordWrap(true);
}

void MapDownloadSettingsController::connectFields() {
    connect(address, &QLineEdit::editingFinished, this, &MapDownloadSettingsController::addressChanged);
    connect(type, qOverload<int>(&QComboBox::activated), this, [this](int t) {
        svc.setUserSelectedType(t);
        refresh();
    });
    connect(centre, &GTGeoCoordinatesView::positionChanged, this, [this] {
        // The centre is stored only when both coordinates are numbers. refresh then rewrites the
        // fields from svc, so a half-typed centre returns to the stored one.
        if (!std::isnan(centre->latitude()) && !std::isnan(centre->longitude()))
            svc.setReference(centre->longitude(), centre->latitude());
        refresh();
    });
    connect(areaWidth, &QLineEdit::editingFinished, this, &MapDownloadSettingsController::areaEdited);
    connect(areaHeight, &QLineEdit::editingFinished, this, &MapDownloadSettingsController::areaEdited);
    // Degrees only changes how the area is displayed, so svc is left unchanged.
    connect(inDegrees, &QCheckBox::toggled, this, [this] { refresh(); });
    auto sizeEdited = [this] {
        svc.setSize(pixelWidth->value(), pixelHeight->value());
        refresh();
    };
    // Either spin box sends both values when editing finishes. refresh's setValue calls do not
    // loop back, because only editingFinished is connected.
    connect(pixelWidth, &QSpinBox::editingFinished, this, sizeEdited);
    connect(pixelHeight, &QSpinBox::editingFinished, this, sizeEdited);
    connect(maxButton, &QPushButton::clicked, this, [this] {
        int w = 0;
        int h = 0;
        svc.getMaxDimensions(w, h);
        svc.setSize(w, h);
        refresh();
    });
    connect(bestButton, &QPushButton::clicked, this, &MapDownloadSettingsController::bestSize);
    connect(fileName, &QLineEdit::editingFinished, this, [this] {
        // Only a plain name: the map stays in the Maps folder.
        const QString name = fileName->text().trimmed().section('/', -1);
        svc.setOutputFileName(name.startsWith('.') ? std::string() : name.toStdString());
        refresh();
    });
    connect(displayedArea, &QPushButton::clicked, this, &MapDownloadSettingsController::useDisplayedArea);
    connect(downloadButton, &QPushButton::clicked, this, &MapDownloadSettingsController::startDownload);
    connect(cancelButton, &QPushButton::clicked, this, &MapDownloadSettingsController::cancelDownload);
}

void MapDownloadSettingsController::connectDownloader() {
    connect(loader.get(), &MapDownloader::progress, this, [this](qint64 got, qint64 total, const QString& text) {
        // When total is 0 or less the range becomes 0 to 0, which Qt shows as a busy bar.
        // Otherwise the bar counts per mille; for example 250 of 1000 bytes gives 250.
        bar->setRange(0, total > 0 ? 1000 : 0);
        // got * 1000 is computed in qint64 before the division, so large byte counts keep their
        // precision.
        if (total > 0) bar->setValue(static_cast<int>(got * 1000 / total));
        if (!text.isEmpty()) status->setText(text);
    });
    connect(loader.get(), &MapDownloader::finished, this, [this](const QString& side) {
        status->setText(tr("Downloaded %1").arg(QString::fromStdString(svc.getOutputFileName())));
        updateState();
        // updateState runs before downloaded is emitted, so the buttons are already re-enabled
        // when a receiver reopens the map.
        emit downloaded(side);
    });
    connect(loader.get(), &MapDownloader::failed, this, [this](const QString& message) {
        bar->setRange(0, 1000);
        bar->setValue(0);
        status->setText(message);
        updateState();
        // On failure the bar is reset and the message appears both in the status line and in an
        // alert.
        UIProvider::get().runAlertDialog(message.toStdString(), "");
    });
}

// Defined here, where MapDownloader is a complete type, because the header only declares it and
// the unique_ptr's deleter needs the full type.
MapDownloadSettingsController::~MapDownloadSettingsController() = default;

void MapDownloadSettingsController::setServerAddress(const QString& text) {
    address->setText(text);
    addressChanged();
}

const GTLinearUnit* MapDownloadSettingsController::distanceUnit() const {
    // Without an observer or units the result is null, which areaEdited and refresh treat as
    // metres.
    const SVUnits* u = observer ? observer->units() : nullptr;
    return u ? &u->getDistanceUnit() : nullptr;
}

void MapDownloadSettingsController::addressChanged() {
    svc.setServerAddress(address->text().trimmed().toStdString());
    if (properties) properties->set(key.toStdString(), svc.getServerAddress());
    refresh();
}

// Converts the typed width and height to service extents, using the centre latitude from svc
// because the width conversion depends on latitude. In the distance-unit case the values are first
// converted to metres.
void MapDownloadSettingsController::areaEdited() {
    double lon = 0;
    double lat = 0;
    svc.getReference(lon, lat);
    double w = number(areaWidth);
    double h = number(areaHeight);
    // If either field is not a positive number, nothing is stored and refresh puts svc's current
    // extents back into both fields.
    if (std::isnan(w) || std::isnan(h)) return refresh();
    const bool projected = svc.isProjected();
    if (inDegrees->isChecked()) {
        w = AreaConversion::widthFromDegrees(projected, w, lat);
        h = AreaConversion::heightFromDegrees(projected, h);
    } else {
        const GTLinearUnit* unit = distanceUnit();
        const double wm = unit ? unit->from(w) : w;
        const double hm = unit ? unit->from(h) : h;
        w = AreaConversion::widthFromMetres(projected, wm, lat);
        h = AreaConversion::heightFromMetres(projected, hm);
    }
    svc.setExtents(w, h);
    refresh();
}

void MapDownloadSettingsController::refresh() {
    type->setCurrentIndex(svc.getUserSelectedType());
    double lon = 0;
    double lat = 0;
    svc.getReference(lon, lat);
    centre->setLatitude(lat);
    centre->setLongitude(lon);
    double w = 0;
    double h = 0;
    svc.getExtents(w, h);
    const bool projected = svc.isProjected();
    const GTLinearUnit* unit = distanceUnit();
    QString label;
    if (inDegrees->isChecked()) {
        w = AreaConversion::widthToDegrees(projected, w, lat);
        h = AreaConversion::heightToDegrees(projected, h);
        label = "°";
    } else {
        w = AreaConversion::widthToMetres(projected, w, lat);
        h = AreaConversion::heightToMetres(projected, h);
        if (unit) {
            w = unit->to(w);
            h = unit->to(h);
        }
        label = unit ? QString::fromStdString(unit->getAbbrev()) : "m";
    }
    areaWidth->setText(QString::number(w, 'g', 6));
    areaHeight->setText(QString::number(h, 'g', 6));
    areaUnit->setText(label);
    int pw = 0;
    int ph = 0;
    svc.getSize(pw, ph);
    pixelWidth->setValue(pw);
    pixelHeight->setValue(ph);
    if (zoom) {
        // The blocker stops setValue from calling setZoom and refresh again from inside refresh.
        QSignalBlocker block(zoom);
        zoom->setValue(fields.tiles->getZoom());
    }
    scaleText->setText(QString("%1 x %2 %3")
                           .arg(svc.getXScale(), 0, 'g', 6)
                           .arg(svc.getYScale(), 0, 'g', 6)
                           .arg(projected ? "m/pix" : "°/pix"));
    fileName->setText(QString::fromStdString(svc.getOutputFileName()));
    updateState();
}

void MapDownloadSettingsController::updateState() {
    const bool hasAddress = !svc.getServerAddress().empty();
    addressNote->setText(hasAddress ? QString()
                                    : tr("This service has no server address: type one above to download from it."));
    addressNote->setVisible(!hasAddress);
    const bool running = loader->isRunning();
    // Download needs a server address and no download running. "Use displayed area" also needs a
    // displayed area with nonzero width and height.
    downloadButton->setEnabled(hasAddress && !running);
    cancelButton->setEnabled(running);
    const GTRectangle area = manager ? manager->getDisplayedArea() : GTRectangle();
    displayedArea->setEnabled(area.width != 0 && area.height != 0 && !running);
}

void MapDownloadSettingsController::useDisplayedArea() {
    if (!manager) return;
    const GTRectangle a = manager->getDisplayedArea();
    if (a.width == 0 || a.height == 0) return;
    // The rectangle's y is its top edge and its height runs downward. For example x=10, y=50,
    // width 2, height 1 gives a centre at longitude 11 and latitude 49.5.
    const double lon = a.x + a.width / 2;
    const double lat = a.y - a.height / 2;
    svc.setReference(lon, lat);
    const bool projected = svc.isProjected();
    svc.setExtents(AreaConversion::widthFromDegrees(projected, a.width * DISPLAYED_AREA_MARGIN, lat),
                   AreaConversion::heightFromDegrees(projected, a.height * DISPLAYED_AREA_MARGIN));
    refresh();
}

void MapDownloadSettingsController::bestSize() {
    if (!glView) return;
    // The query needs the view's GL context to be current, and the context is released right
    // after.
    glView->makeCurrent();
    const int best = getMaxTextureSize(GL_RGBA, 0, GL_RGBA, GL_UNSIGNED_BYTE);
    glView->doneCurrent();
    int maxW = 0;
    int maxH = 0;
    svc.getMaxDimensions(maxW, maxH);
    // The largest square that fits both the texture limit and the service's limits; for example a
    // texture limit of 8192 with a service maximum of 4000 x 5000 gives 4000 x 4000.
    const int side = std::min({best, maxW, maxH});
    svc.setSize(side, side);
    refresh();
}

void MapDownloadSettingsController::startDownload() {
    status->clear();
    // A 0-to-0 range shows a busy bar until the first progress report with a known total.
    bar->setRange(0, 0);
    loader->start(svc, fields.tiles);
    updateState();
}

void MapDownloadSettingsController::cancelDownload() {
    // Cancel resets the bar to empty and reports the cancellation itself. It does not wait for the
    // failed signal.
    loader->cancel();
    bar->setRange(0, 1000);
    bar->setValue(0);
    status->setText(tr("Download cancelled"));
    updateState();
}
