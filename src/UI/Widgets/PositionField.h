// A field for one latitude or longitude. It shows the value with symbols in the user's
// position format, the compact form while the user edits, and reads back any layout the
// position parser knows. A text that fits no layout is shown in red and kept for editing:
// editing does not end on it.
#pragma once

#include <QLineEdit>

class GTGeoCoordinatesFormatter;

class PositionField : public QLineEdit {
    Q_OBJECT
  public:
    // Uses the application's latitude or longitude formatter.
    explicit PositionField(bool isLatitude, QWidget* parent = nullptr);

    // Signed decimal degrees: the value set or entered, or what is being typed; NaN when
    // empty or unreadable.
    double value() const;
    // Shows the value; NaN empties the field.
    void setValue(double degrees);
    // The text fits a layout (an empty text does).
    bool isReadable() const;

  signals:
    // The user changed the text (NaN while it is unreadable).
    void valueEdited(double degrees);
    // Editing ended on a readable text.
    void valueEntered(double degrees);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void showValue();
    void markReadable(bool readable);

    const GTGeoCoordinatesFormatter& formatter;
    double current;
    // The text is the user's, not yet entered.
    bool typing = false;
};
