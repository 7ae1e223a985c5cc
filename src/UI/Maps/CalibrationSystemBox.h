// The datum and projection of a scanned map: the datum list, the projection list, the
// zone and hemisphere of UTM, and one field per parameter of another projection method
// (longitudes and latitudes in the user's position format, the rest as plain numbers).
#pragma once

#include <QGroupBox>

class ImageCalibration;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

class CalibrationSystemBox : public QGroupBox {
    Q_OBJECT
  public:
    CalibrationSystemBox(ImageCalibration& calibration, QWidget* parent = nullptr);

    // Shows the calibration's datum, projection and parameters.
    void refresh();

  signals:
    void systemChanged();

  private:
    void projectionChosen();
    void rebuildParameters();
    void utmEdited();

    ImageCalibration& cal;
    QComboBox* datum;
    QComboBox* projection;
    QWidget* utmRow;
    QLineEdit* zone;
    QComboBox* hemisphere;
    QWidget* parameterBox;
    QFormLayout* parameterForm;
};
