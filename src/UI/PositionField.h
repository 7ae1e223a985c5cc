// A field for one latitude or longitude typed in the user's position format (any layout
// the position parser reads); an empty or unreadable text is no value.
#pragma once

#include <QLineEdit>

class PositionField : public QLineEdit {
    Q_OBJECT
  public:
    explicit PositionField(bool isLatitude, QWidget* parent = nullptr);

    // Signed decimal degrees, NaN when empty or unreadable.
    double value() const;
    // Writes the value in the user's format (degrees when that format is UTM); NaN empties.
    void setValue(double degrees);

  signals:
    // The user changed the text.
    void valueEdited(double degrees);

  private:
    bool latitude;
};
