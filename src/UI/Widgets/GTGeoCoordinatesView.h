// A position typed or shown in the user's format: a latitude field and a longitude field
// side by side, both following the user's position format as it changes.
#pragma once

#include <QWidget>

class PositionField;

class GTGeoCoordinatesView : public QWidget {
    Q_OBJECT
  public:
    // The latitude field beside the longitude field, or above it (Qt::Vertical).
    explicit GTGeoCoordinatesView(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

    // Degrees; NaN for an empty field.
    double latitude() const { return lat; }
    double longitude() const { return lon; }
    void setLatitude(double degrees);
    void setLongitude(double degrees);

    void setEditable(bool editable);
    bool isEditable() const { return editable; }
    // A bezeled view draws the fields' frames and backgrounds.
    void setBezeled(bool bezeled);
    bool isBezeled() const { return bezeled; }

    PositionField* latitudeField() const { return latField; }
    PositionField* longitudeField() const { return lonField; }

  signals:
    // Editing of either field ended; latitude() and longitude() hold both fields' values.
    void positionChanged(GTGeoCoordinatesView* view);

  private:
    void editingEnded();

    PositionField* latField;
    PositionField* lonField;
    double lat;
    double lon;
    bool editable = true;
    bool bezeled = true;
};
