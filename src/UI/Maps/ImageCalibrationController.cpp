/*
 * Builds a calibration dialog that ties an image view, one latitude and longitude row per control
 * point, a datum and projection box and six coefficient fields to a single ImageCalibration, cal.
 * Each edit (a click on the image, a typed position, a changed system or coefficient) first
 * updates cal and then calls refresh, which writes cal's state back into the widgets and enables
 * Save only while cal reports it is georeferenced. setFileToCalibrate must succeed before anything
 * else is useful, since it loads cal, the image and the point fields. Save closes the dialog only
 * when writeCalibration returns true. The fitting flag keeps the image fitted to the viewport
 * until a zoom button other than Fit is pressed.
 */
#include "UI/Maps/ImageCalibrationController.h"

#include "SVClasses/GdalSetup.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"
#include "UI/Maps/CalibrationImageView.h"
#include "UI/Maps/CalibrationSystemBox.h"
#include "UI/Maps/RasterImage.h"
#include "UI/Widgets/GTGeoCoordinatesFormatter.h"
#include "UI/Widgets/PositionField.h"

#include <gdal_priv.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {
// Labels for the six slots of cal.getGeoTransform(), in that order: coefficient[i] shows slot i.
// The units array in refresh follows the same order, with slots 0 and 3 as origins and the other
// four as per-pixel steps.
const char* const COEFFICIENT_NAMES[6] = {"Origin x", "Pixel width",     "Row rotation",
                                          "Origin y", "Column rotation", "Pixel height"};
}  // namespace

// Both columns are built before the connects, because view, system and buttons are only created
// inside them.
ImageCalibrationController::ImageCalibrationController(QWidget* parent) : QDialog(parent) {
    setObjectName("calibrationPanel");
    setWindowTitle(tr("Calibrate Map"));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buildImageColumn(), 1);
    layout->addLayout(buildSettingsColumn());
    connect(view, &CalibrationImageView::pointerMoved, this, &ImageCalibrationController::showPointer);
    connect(view, &CalibrationImageView::clicked, this, &ImageCalibrationController::placeSelectedPoint);
    connect(system, &CalibrationSystemBox::systemChanged, this, &ImageCalibrationController::refresh);
    // accept runs only after a successful write, so a declined overwrite question or a failed
    // write leaves the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (writeCalibration()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The scanned image with its zoom buttons and the pointer's position.
QVBoxLayout* ImageCalibrationController::buildImageColumn() {
    auto* left = new QVBoxLayout;
    auto* zoomBar = new QHBoxLayout;
    view = new CalibrationImageView;
    scroll = new QScrollArea;
    scroll->setWidget(view);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setMinimumSize(480, 400);
    // eventFilter receives the viewport's resizes so it can refit the image while fitting is true.
    scroll->viewport()->installEventFilter(this);
    // The zoom buttons leave the fitted view; Fit comes back to it.
    const struct {
        QString text;
        std::function<void()> zoom;
        bool fit;
    } zooms[] = {{tr("Zoom In"), [this] { view->zoomIn(); }, false},
                 {tr("Zoom Out"), [this] { view->zoomOut(); }, false},
                 {tr("Actual Size"), [this] { view->actualSize(); }, false},
                 {tr("Fit"), [this] { view->fitTo(scroll->viewport()->size()); }, true}};
    for (const auto& z : zooms) {
        auto* b = new QToolButton;
        b->setText(z.text);
        // z is captured by value because zooms is a local array that is gone once this function
        // returns.
        connect(b, &QToolButton::clicked, this, [this, z] {
            fitting = z.fit;
            z.zoom();
        });
        zoomBar->addWidget(b);
    }
    zoomBar->addStretch();
    pointerText = new QLabel("-");
    pointerText->setObjectName("pointerText");
    left->addLayout(zoomBar);
    left->addWidget(scroll, 1);
    left->addWidget(pointerText);
    return left;
}

// The control points, the datum and projection, the coefficients, Save and Close.
QVBoxLayout* ImageCalibrationController::buildSettingsColumn() {
    auto* right = new QVBoxLayout;
    right->addWidget(buildPointsBox());
    // system is constructed with cal. Its systemChanged signal is connected to refresh in the
    // constructor, so a datum or projection change updates the units and coefficients.
    system = new CalibrationSystemBox(cal);
    right->addWidget(system);
    right->addWidget(buildCoefficientsBox());
    buttons = new QDialogButtonBox;
    saveButton = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName("saveCalibration");
    buttons->addButton(QDialogButtonBox::Close);
    right->addStretch();
    right->addWidget(buttons);
    return right;
}

QWidget* ImageCalibrationController::buildPointsBox() {
    auto* box = new QGroupBox(tr("Control points (click on the image to place the chosen one)"));
    auto* grid = new QGridLayout(box);
    pointChoice = new QButtonGroup(this);
    grid->addWidget(new QLabel(tr("Pixel")), 0, 1);
    grid->addWidget(new QLabel(tr("Latitude")), 0, 2);
    grid->addWidget(new QLabel(tr("Longitude")), 0, 3);
    for (int i = 0; i < ImageCalibration::POINT_COUNT; ++i) {
        auto* choice = new QRadioButton(tr("Point %1").arg(i + 1));
        choice->setObjectName(QString("point%1").arg(i + 1));
        // The button id is the point index, so pointChoice->checkedId() gives the index that
        // placeSelectedPoint passes to cal.
        pointChoice->addButton(choice, i);
        pixelText[i] = new QLabel("-");
        // Reserves room for the widest "pixel, line" text that refresh writes with one decimal, so
        // the grid does not jump as points are placed.
        pixelText[i]->setMinimumWidth(fontMetrics().horizontalAdvance("00000.0, 00000.0"));
        latField[i] = new PositionField(true);
        latField[i]->setObjectName(QString("latitude%1").arg(i + 1));
        lonField[i] = new PositionField(false);
        lonField[i]->setObjectName(QString("longitude%1").arg(i + 1));
        // Both fields of a row share this handler. It always resends the pair, longitude first as
        // cal.setPointPosition takes it, so editing either field stores both.
        auto edited = [this, i] {
            cal.setPointPosition(i, lonField[i]->value(), latField[i]->value());
            refresh();
        };
        connect(latField[i], &PositionField::valueEdited, this, edited);
        connect(lonField[i], &PositionField::valueEdited, this, edited);
        grid->addWidget(choice, i + 1, 0);
        grid->addWidget(pixelText[i], i + 1, 1);
        grid->addWidget(latField[i], i + 1, 2);
        grid->addWidget(lonField[i], i + 1, 3);
    }
    // Point 1 starts checked, so the first click on the image already has a point to place.
    pointChoice->button(0)->setChecked(true);
    return box;
}

QWidget* ImageCalibrationController::buildCoefficientsBox() {
    auto* box = new QGroupBox(tr("Georeferencing"));
    auto* grid = new QGridLayout(box);
    byPoints = new QRadioButton(tr("From the control points"));
    byPoints->setObjectName("byPoints");
    byCoefficients = new QRadioButton(tr("Coefficients typed"));
    byCoefficients->setObjectName("byCoefficients");
    grid->addWidget(byPoints, 0, 0, 1, 3);
    grid->addWidget(byCoefficients, 1, 0, 1, 3);
    for (int i = 0; i < 6; ++i) {
        coefficient[i] = new QLineEdit;
        coefficient[i]->setObjectName(QString("coefficient%1").arg(i));
        coefficientUnit[i] = new QLabel;
        grid->addWidget(new QLabel(tr(COEFFICIENT_NAMES[i]) + ":"), i + 2, 0);
        grid->addWidget(coefficient[i], i + 2, 1);
        grid->addWidget(coefficientUnit[i], i + 2, 2);
        // textEdited fires only for the user's typing and not for setText, so refresh filling
        // these fields does not loop back into coefficientsEdited.
        connect(coefficient[i], &QLineEdit::textEdited, this, &ImageCalibrationController::coefficientsEdited);
    }
    // Only byPoints is connected. The two radio buttons share the group box, so checking
    // byCoefficients unchecks byPoints and arrives here with on false. coefficientsEdited then
    // copies the fields into cal as typed coefficients, which works because the method was set to
    // TYPED on the line before.
    connect(byPoints, &QRadioButton::toggled, this, [this](bool on) {
        cal.setMethod(on ? ImageCalibration::FROM_POINTS : ImageCalibration::TYPED);
        if (!on) coefficientsEdited();
        refresh();
    });
    return box;
}

void ImageCalibrationController::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The viewport has its real size only once the dialog is shown, so fitting happens here as
    // well as on resize.
    if (fitting) view->fitTo(scroll->viewport()->size());
}

bool ImageCalibrationController::eventFilter(QObject* watched, QEvent* e) {
    // Only resizes of the scroll area's viewport refit, and only while the user has not zoomed.
    if (watched == scroll->viewport() && e->type() == QEvent::Resize && fitting)
        view->fitTo(scroll->viewport()->size());
    return QDialog::eventFilter(watched, e);
}

// When the file cannot be read, the alert is shown and none of the widgets are touched. On success
// the order is cal, then the image, point fields, system box and refresh, and finally the fit.
bool ImageCalibrationController::setFileToCalibrate(const QString& sideFile) {
    try {
        cal.setFileToCalibrate(sideFile.toStdString());
    } catch (const Exception& e) {
        UIProvider::get().runAlertDialog(e.what(), "");
        return false;
    }
    setWindowTitle(tr("Calibrate %1").arg(QFileInfo(sideFile).completeBaseName()));
    loadImage(sideFile);
    for (int i = 0; i < ImageCalibration::POINT_COUNT; ++i) {
        latField[i]->setValue(cal.getPoint(i).lat);
        lonField[i]->setValue(cal.getPoint(i).lon);
    }
    pointerText->setText("-");
    system->refresh();
    refresh();
    // A newly opened map always starts fitted, even if the previous one was zoomed.
    fitting = true;
    view->fitTo(scroll->viewport()->size());
    return true;
}

void ImageCalibrationController::loadImage(const QString& sideFile) {
    QImage image;
    // For a .vrt side file, Qt first tries the image named without the last four characters; for
    // example "map.png.vrt" becomes "map.png". If Qt cannot read that file, or the side file is
    // not a .vrt, GDAL opens the side file and RasterImage converts it.
    if (sideFile.endsWith(".vrt", Qt::CaseInsensitive)) {
        image.load(sideFile.left(sideFile.size() - 4));
        if (image.isNull()) qWarning("Can't create image with original (not VRT) file");
    }
    if (image.isNull()) {
        GDALDatasetPtr ds = GdalSetup::openRaster(sideFile.toStdString());
        image = RasterImage::fromDataset(ds.get(), -1);
    }
    view->setImage(image);
}

int ImageCalibrationController::selectedPoint() const { return pointChoice->checkedId(); }

void ImageCalibrationController::selectPoint(int i) { pointChoice->button(i)->setChecked(true); }

void ImageCalibrationController::placeSelectedPoint(const QPointF& p) {
    cal.setPointPixel(selectedPoint(), p.x(), p.y());
    refresh();
}

// The fields are set as well as cal, so a position set from code shows in the row. The arguments
// arrive as latitude then longitude, but cal takes longitude first.
void ImageCalibrationController::setPointPosition(int i, double lat, double lon) {
    latField[i]->setValue(lat);
    lonField[i]->setValue(lon);
    cal.setPointPosition(i, lon, lat);
    refresh();
}

void ImageCalibrationController::showPointer(const QPointF& p) {
    // A negative x means the pointer is not over the image.
    if (p.x() < 0) {
        pointerText->setText("-");
        return;
    }
    QString text = tr("Pixel %1, line %2").arg(static_cast<int>(p.x())).arg(static_cast<int>(p.y()));
    double x = p.x();
    double y = p.y();
    // imageToLatLon overwrites x with the longitude and y with the latitude. When it returns
    // false, only the pixel and line are shown.
    if (cal.imageToLatLon(x, y)) {
        text += "   " + applicationLatitudeFormatter().displayText(y) + "  " +
                applicationLongitudeFormatter().displayText(x);
    }
    pointerText->setText(text);
}

void ImageCalibrationController::coefficientsEdited() {
    // Nothing happens unless the method is TYPED, so values shown while in FROM_POINTS mode are
    // never stored as typed coefficients.
    if (cal.getMethod() != ImageCalibration::TYPED) return;
    double t[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        t[i] = coefficient[i]->text().trimmed().toDouble(&ok);
        // Text that does not parse, such as "abc" or an empty field, and non-finite values become
        // NaN. refresh later shows a NaN slot as an empty field.
        if (!ok || !std::isfinite(t[i])) t[i] = std::numeric_limits<double>::quiet_NaN();
    }
    cal.setCoefficients(t);
    refresh();
}

void ImageCalibrationController::refresh() {
    const bool typed = cal.getMethod() == ImageCalibration::TYPED;
    {
        // The blockers stop toggled from reaching the byPoints handler, which would call setMethod
        // and refresh again from inside refresh.
        QSignalBlocker a(byPoints);
        QSignalBlocker b(byCoefficients);
        byPoints->setChecked(!typed);
        byCoefficients->setChecked(typed);
    }
    QPointF marks[ImageCalibration::POINT_COUNT];
    for (int i = 0; i < ImageCalibration::POINT_COUNT; ++i) {
        const auto& p = cal.getPoint(i);
        marks[i] = QPointF(p.pixel, p.line);
        pixelText[i]->setText(p.placed() ? QString("%1, %2").arg(p.pixel, 0, 'f', 1).arg(p.line, 0, 'f', 1) : "-");
        // Point positions are read-only in typed mode, because there the coefficients come from
        // the fields below and not from the points.
        latField[i]->setReadOnly(typed);
        lonField[i]->setReadOnly(typed);
    }
    view->setMarks(marks);
    // Projected systems use metres and geographic ones degrees. Origins (slots 0 and 3) carry the
    // plain unit and the other slots carry it per pixel.
    const bool metres = cal.isProjected();
    const QString units[6] = {metres ? "m" : "°", metres ? "m/pix" : "°/pix", metres ? "m/pix" : "°/pix",
                              metres ? "m" : "°", metres ? "m/pix" : "°/pix", metres ? "m/pix" : "°/pix"};
    for (int i = 0; i < 6; ++i) {
        coefficient[i]->setReadOnly(!typed);
        coefficientUnit[i]->setText(units[i]);
        const double v = cal.getGeoTransform()[i];
        // In typed mode the field with focus is left alone, so the text being typed is not
        // replaced by its 12-digit reformatting. In points mode every field is rewritten.
        if (!coefficient[i]->hasFocus() || !typed)
            coefficient[i]->setText(std::isnan(v) ? QString() : QString::number(v, 'g', 12));
    }
    saveButton->setEnabled(cal.isGeoreferenced());
}

bool ImageCalibrationController::writeCalibration() {
    const QString side = QString::fromStdString(cal.getFileName());
    // The world file name replaces the side file's last four characters; for example "map.png.vrt"
    // becomes "map.png.wld". The overwrite question is asked only for a .vrt side file whose world
    // file already exists.
    const QString world = side.left(side.size() - 4) + ".wld";
    if (side.endsWith(".vrt", Qt::CaseInsensitive) && QFileInfo::exists(world) &&
        !UIProvider::get().runYesNoDialog(
            "The map is already calibrated. Are you sure you want to overwrite the previous calibration?", ""))
        return false;
    try {
        cal.writeCalibration();
    } catch (const Exception& e) {
        UIProvider::get().runAlertDialog(e.what(), "");
        return false;
    }
    // calibrated is emitted with the side file path only after cal has written it without an
    // exception.
    emit calibrated(side);
    return true;
}
