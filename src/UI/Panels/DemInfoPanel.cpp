#include "UI/Panels/DemInfoPanel.h"

#include "Elevation/Elevation.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Toolkit/Exceptions.h"
#include "UI/App/DesktopContext.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>

#include <cstdlib>
#include <memory>

struct DemInfoPanel::CatalogueObserver : GTObserver {
    explicit CatalogueObserver(DemInfoPanel* p) : panel(p) { panel->elevation.addObserver(this); }
    ~CatalogueObserver() override { panel->elevation.removeObserver(this); }
    void update(GTObservable*, const char* change) override {
        // A new sampling mode changes no DEM.
        if (change && std::string(change) == Elevation::INTERPOLATION) return;
        panel->reload();
    }
    DemInfoPanel* panel;
};

QString DemInfoPanel::noDemTitle() {
    return QString("No DEM files were found in the DEMs folder of your home directory: "
                   "%1/Application Support/Skyvell/DEMs/")
        .arg("Library");
}

DemInfoPanel::DemInfoPanel(const DesktopContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), elevation(*context.elevation), catalogue(std::make_unique<CatalogueObserver>(this)),
      unitsObserver(nullptr, context.units, [this](const std::string&, bool) { showChosen(); }),
      viewManager(context.viewManager, nullptr, nullptr) {
    setObjectName("demPanel");
    auto* layout = new QHBoxLayout(this);
    dems = new QListWidget;
    dems->setObjectName("demList");
    dems->setMaximumWidth(220);
    layout->addWidget(dems);
    auto* right = new QFormLayout;
    picture = new QLabel;
    picture->setObjectName("demPicture");
    picture->setMinimumSize(120, 120);
    corner = new QLabel;
    corner->setObjectName("demCorner");
    extent = new QLabel;
    extent->setObjectName("demExtent");
    grid = new QLabel;
    grid->setObjectName("demGrid");
    right->addRow(picture);
    right->addRow(tr("North-west corner:"), corner);
    right->addRow(tr("Width x height:"), extent);
    right->addRow(tr("Grid step:"), grid);
    layout->addLayout(right, 1);
    connect(dems, &QListWidget::currentRowChanged, this, [this] { showChosen(); });
    reload();
}

DemInfoPanel::~DemInfoPanel() = default;

void DemInfoPanel::reload() {
    const QSignalBlocker block(dems);
    dems->clear();
    for (int i = 0; i < elevation.numberOfDEMs(); ++i)
        dems->addItem(QFileInfo(QString::fromStdString(elevation.getHeader(i)->filename)).fileName());
    if (dems->count() > 0) dems->setCurrentRow(0);
    showChosen();
}

void DemInfoPanel::showChosen() {
    const int row = dems->currentRow();
    const Elevation::DemHeader* header = row >= 0 ? elevation.getHeader(row) : nullptr;
    if (!header) {
        picture->clear();
        corner->clear();
        extent->clear();
        grid->clear();
        return;
    }
    int w = 0, h = 0;
    unsigned char* pixels = nullptr;
    try {
        SVViewManager* vm = viewManager.viewManager();
        elevation.makeImage(row, w, h, pixels, vm ? &vm->getColorGradient() : nullptr);
        const QImage image(pixels, w, h, 3 * w, QImage::Format_RGB888);
        picture->setPixmap(QPixmap::fromImage(image.copy()));
        picture->setToolTip(QString());
    } catch (const Exception& e) {
        picture->setPixmap(QPixmap());
        picture->setText(tr("No picture: %1").arg(QString::fromStdString(e.what())));
    }
    std::free(pixels);
    const GTRectangle& a = header->area;
    if (const SVUnits* u = unitsObserver.units())
        corner->setText(QString::fromStdString(u->getPositionFormater().format(GTCoordinates(a.y, a.x))));
    extent->setText(QString::asprintf("%f° x %f°", a.width, a.height));
    grid->setText(QString::asprintf("%f°", header->gridx));
}
