// The calibration panel of a scanned map: the image, on which a click places the chosen
// control point; each point's latitude and longitude; the datum and projection; or the
// six coefficients typed by hand. Save writes the map's side file and tells the maps
// panel, which reopens the map.
#pragma once

#include "Maps/ImageCalibration.h"

#include <QDialog>

class CalibrationImageView;
class CalibrationSystemBox;
class PositionField;
class QDialogButtonBox;
class QVBoxLayout;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

class ImageCalibrationController : public QDialog {
    Q_OBJECT
  public:
    explicit ImageCalibrationController(QWidget* parent = nullptr);

    // Opens the side file (Maps folder + "/" + the map's file name); false with an alert
    // when it cannot be read.
    bool setFileToCalibrate(const QString& sideFile);
    // Asks before replacing a world file's calibration, writes the side file, then emits
    // calibrated. False when cancelled or failed (with an alert).
    bool writeCalibration();

    ImageCalibration& calibration() { return cal; }
    CalibrationImageView* imageView() const { return view; }
    // The control point a click on the image places (0 to 2).
    int selectedPoint() const;
    void selectPoint(int i);
    // Places the selected point at an image pixel, as a click does.
    void placeSelectedPoint(const QPointF& imagePos);
    void setPointPosition(int i, double lat, double lon);

  signals:
    void calibrated(const QString& sideFile);

  protected:
    // The image fits the visible area once the panel has its size.
    void showEvent(QShowEvent* e) override;
    // Keeps the image fitted to the visible area while the user has not zoomed.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QVBoxLayout* buildImageColumn();
    QVBoxLayout* buildSettingsColumn();
    QWidget* buildPointsBox();
    QWidget* buildCoefficientsBox();
    void loadImage(const QString& sideFile);
    void showPointer(const QPointF& imagePos);
    void coefficientsEdited();
    // Shows the calibration's state in every field but the one being typed in.
    void refresh();

    ImageCalibration cal;
    CalibrationImageView* view;
    QScrollArea* scroll;
    QLabel* pointerText;
    QButtonGroup* pointChoice;
    QLabel* pixelText[ImageCalibration::POINT_COUNT];
    PositionField* latField[ImageCalibration::POINT_COUNT];
    PositionField* lonField[ImageCalibration::POINT_COUNT];
    CalibrationSystemBox* system;
    QRadioButton* byPoints;
    QRadioButton* byCoefficients;
    QLineEdit* coefficient[6];
    QLabel* coefficientUnit[6];
    QDialogButtonBox* buttons = nullptr;
    QPushButton* saveButton;
    bool fitting = true;
};
