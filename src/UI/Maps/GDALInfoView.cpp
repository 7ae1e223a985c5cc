#include "UI/Maps/GDALInfoView.h"

#include "Maps/MapOverview.h"
#include "SVClasses/GDALUtils.h"
#include "SVClasses/Map.h"
#include "SVClasses/MapManager.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"
#include "UI/Maps/RasterImage.h"
#include "UI/View/OGLView.h"
#include "World/World3D.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// The title of a map: its side file name without the last extension.
QString titleOf(const Map& map) {
    const QString name = QString::fromStdString(map.getFileName());
    const int dot = name.lastIndexOf('.');
    return dot > name.lastIndexOf('/') + 1 ? name.left(dot) : name;
}

QString displayedPath(const std::string& path) { return QDir::fromNativeSeparators(QString::fromStdString(path)); }
}  // namespace

GDALInfoView::GDALInfoView(MapManager& mapLibrary, SVViewManager* viewManager, SVUnits* units, OGLView* view,
                           QWidget* parent)
    : QWidget(parent), maps(mapLibrary), manager(viewManager),
      coreObserver(viewManager, units,
                   [this](const std::string& change, bool fromUnits) {
                       if (!fromUnits && change == SVViewManager::MAP_CHANGED) showShading();
                   }),
      glView(view) {
    setObjectName("mapInfoPanel");
    auto* layout = new QVBoxLayout(this);
    list = new QListWidget;
    list->setObjectName("mapList");
    list->setMaximumHeight(140);
    layout->addWidget(list);
    pages = new QStackedWidget;
    emptyText = new QLabel;
    emptyText->setObjectName("noMapText");
    emptyText->setWordWrap(true);
    pages->addWidget(emptyText);
    pages->addWidget(buildDetailsPage());
    layout->addWidget(pages, 1);
    layout->addLayout(buildDrapeOptions());
    layout->addLayout(buildButtons());
    connectControls();
    reloadList();
}

// The chosen map's size, bands, georeferencing and preview.
QWidget* GDALInfoView::buildDetailsPage() {
    auto* details = new QWidget;
    auto* form = new QFormLayout(details);
    form->addRow(tr("Size:"), sizeText = new QLabel);
    form->addRow(tr("Bands:"), bandsText = new QLabel);
    georefText = new QLabel;
    georefText->setObjectName("georeferencing");
    georefText->setWordWrap(true);
    georefText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Georeferencing:"), georefText);
    preview = new QLabel;
    preview->setObjectName("preview");
    preview->setMinimumSize(PREVIEW_SIZE / 2, PREVIEW_SIZE / 2);
    preview->setAlignment(Qt::AlignCenter);
    form->addRow(preview);
    progressLine = new QLabel;
    progressLine->setObjectName("progressLine");
    form->addRow(progressLine);
    return details;
}

QHBoxLayout* GDALInfoView::buildDrapeOptions() {
    opaqueBox = new QCheckBox(tr("Opaque"));
    opaqueBox->setObjectName("opaqueBox");
    opaqueBox->setToolTip(tr("The map replaces the terrain colours instead of shading them"));
    compatibleBox = new QCheckBox(tr("More compatible"));
    compatibleBox->setObjectName("compatibleBox");
    compatibleBox->setToolTip(tr("A texture half as large, for graphics cards short of memory"));
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(opaqueBox);
    boxes->addWidget(compatibleBox);
    return boxes;
}

QHBoxLayout* GDALInfoView::buildButtons() {
    drapeButton = new QPushButton(tr("Drape"));
    drapeButton->setObjectName("drapeButton");
    removeButton = new QPushButton(tr("Remove Map"));
    removeButton->setObjectName("removeMapButton");
    rescanButton = new QPushButton(tr("Rescan"));
    rescanButton->setObjectName("rescanButton");
    calibrateButton = new QPushButton(tr("Calibrate…"));
    calibrateButton->setObjectName("calibrateButton");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {drapeButton, removeButton, rescanButton, calibrateButton}) buttons->addWidget(b);
    return buttons;
}

void GDALInfoView::connectControls() {
    connect(list, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    connect(drapeButton, &QPushButton::clicked, this, &GDALInfoView::drapeSelected);
    connect(removeButton, &QPushButton::clicked, this, &GDALInfoView::removeMap);
    connect(rescanButton, &QPushButton::clicked, this, &GDALInfoView::rescan);
    connect(calibrateButton, &QPushButton::clicked, this, &GDALInfoView::openCalibration);
    // One setting with the view settings' "Shade the map with the relief": it holds for the
    // map draped now and for the next one.
    connect(opaqueBox, &QCheckBox::toggled, this, [this](bool on) {
        SVViewManager* vm = coreObserver.viewManager();
        if (!vm) return;
        const bool current = vm->getMap() && glView && glView->context();
        if (current) glView->makeCurrent();
        vm->setModulateMap(!on);
        if (current) glView->doneCurrent();
    });
}

void GDALInfoView::showShading() {
    SVViewManager* vm = coreObserver.viewManager();
    if (!vm) return;
    const QSignalBlocker block(opaqueBox);
    opaqueBox->setChecked(!vm->isMapModulated());
}

void GDALInfoView::reloadList() {
    const QString kept = list->currentItem() ? list->currentItem()->text() : QString();
    QSignalBlocker block(list);
    list->clear();
    for (int i = 0; i < maps.getCount(); ++i) list->addItem(titleOf(*maps.getMap(i)));
    const auto found = list->findItems(kept, Qt::MatchExactly);
    if (!found.isEmpty())
        list->setCurrentItem(found.first());
    else if (list->count() > 0)
        list->setCurrentRow(0);
    block.unblock();
    showSelected();
}

void GDALInfoView::rescan() {
    maps.reloadDir();
    reloadList();
}

std::shared_ptr<Map> GDALInfoView::selectedMap() const {
    const int row = list->currentRow();
    return row < 0 ? nullptr : maps.getMap(row);
}

bool GDALInfoView::selectMap(const QString& title) {
    const auto found = list->findItems(title, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list->setCurrentItem(found.first());
    return true;
}

void GDALInfoView::showSelected() {
    const std::shared_ptr<Map> map = selectedMap();
    if (!map) {
        emptyText->setText(tr("There is no supported map in the map folder (%1).").arg(displayedPath(maps.getDir())));
        pages->setCurrentIndex(0);
        updateButtons();
        return;
    }
    pages->setCurrentIndex(1);
    GDALDataset* ds = map->getDataset();
    sizeText->setText(tr("%1 pix x %2 pix").arg(ds->GetRasterXSize()).arg(ds->GetRasterYSize()));
    bandsText->setText(QString::number(ds->GetRasterCount()));
    double t[6];
    if (ds->GetGeoTransform(t) != CE_None) {
        georefText->setText(tr("The map has no georeferencing: calibrate it to drape it."));
    } else {
        const char* wkt = ds->GetProjectionRef();
        OGRSpatialReference srs;
        const bool known = wkt && *wkt && srs.importFromWkt(wkt) == OGRERR_NONE;
        const char* unit = known && srs.IsProjected() ? "m" : "°";
        QString text = known ? QString::fromUtf8(srs.GetName() ? srs.GetName() : "---") : QString("---");
        text +=
            "\n" + QString::asprintf("%.6f %s/pix", t[1], unit) + " x " + QString::asprintf("%.6f %s/pix", t[5], unit);
        double x = ds->GetRasterXSize() / 2;
        double y = ds->GetRasterYSize() / 2;
        try {
            image2LatLon(ds, x, y);
            const SVUnits* u = coreObserver.units();
            const std::string centre = u ? u->getPositionFormater().format(GTCoordinates(y, x)) : "";
            text += "\n" + tr("Centre: %1").arg(QString::fromStdString(centre));
        } catch (const std::exception&) {
        }
        georefText->setText(text);
    }
    showPreview(map);
    updateButtons();
}

void GDALInfoView::showPreview(const std::shared_ptr<Map>& map) {
    GDALDataset* ds = map->getDataset();
    int overview = MapOverview::getOverviewNumber(ds, PREVIEW_SIZE);
    if (overview < 0 && MapOverview::getOverviewLevel(ds, PREVIEW_SIZE) > 1) {
        progressLine->setText(tr("Creating overview..."));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const bool built = MapOverview::buildOverview(ds, PREVIEW_SIZE, [this](double percent) {
            progressLine->setText(tr("Building overview...") + QString(" %1 %").arg(static_cast<int>(percent)));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
        if (!built) qWarning("%s", ("Could not build overview for: " + map->getFileName()).c_str());
        overview = MapOverview::getOverviewNumber(ds, PREVIEW_SIZE);
    }
    progressLine->clear();
    // A small image is its own preview.
    QImage image;
    if (overview >= 0 || MapOverview::getOverviewLevel(ds, PREVIEW_SIZE) == 1)
        image = RasterImage::fromDataset(ds, overview);
    if (image.isNull()) {
        preview->setPixmap(QPixmap());
        preview->setText(tr("No overview"));
        return;
    }
    preview->setPixmap(
        QPixmap::fromImage(image.scaled(PREVIEW_SIZE, PREVIEW_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void GDALInfoView::updateButtons() {
    const std::shared_ptr<Map> map = selectedMap();
    double t[6];
    const bool georeferenced = map && map->getDataset()->GetGeoTransform(t) == CE_None;
    drapeButton->setEnabled(georeferenced && manager && glView);
    calibrateButton->setEnabled(map != nullptr);
    removeButton->setEnabled(manager && manager->getMap());
}

bool GDALInfoView::drape(const std::shared_ptr<Map>& map, bool modulate, bool divideBy2) {
    if (!manager || !glView) return false;
    bool ok = true;
    glView->makeCurrent();
    try {
        manager->setMap(map, modulate, divideBy2);
    } catch (const Exception& e) {
        ok = false;
        UIProvider::get().runAlertDialog(QString::asprintf("An error occured during map (%s) opening: %s",
                                                           map ? map->getFileName().c_str() : "", e.what().c_str())
                                             .toStdString(),
                                         "");
    }
    glView->doneCurrent();
    if (World3D* world = manager->getWorld3D()) world->refresh();
    updateButtons();
    emit drapedMapChanged();
    return ok;
}

void GDALInfoView::drapeSelected() {
    if (const std::shared_ptr<Map> map = selectedMap()) drape(map, !opaqueBox->isChecked(), compatibleBox->isChecked());
}

void GDALInfoView::removeMap() { drape(nullptr, true, false); }

void GDALInfoView::openCalibration() {
    if (const std::shared_ptr<Map> map = selectedMap())
        emit calibrateRequested(QString::fromStdString(maps.getDir() + "/" + map->getFileName()));
}
