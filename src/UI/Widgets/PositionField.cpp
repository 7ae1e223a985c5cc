#include "UI/Widgets/PositionField.h"

#include "UI/App/NotificationHub.h"
#include "UI/Widgets/GTGeoCoordinatesFormatter.h"

#include <QValidator>

#include <limits>

namespace {

// An unreadable text is never final, so that editing does not end on it; it is never
// refused keystroke by keystroke either, since any layout passes through unreadable texts.
class CoordinateValidator : public QValidator {
  public:
    CoordinateValidator(const GTGeoCoordinatesFormatter& f, QObject* parent) : QValidator(parent), formatter(f) {}
    State validate(QString& input, int&) const override {
        double v = 0;
        return formatter.read(input, v) ? Acceptable : Intermediate;
    }

  private:
    const GTGeoCoordinatesFormatter& formatter;
};

}  // namespace

PositionField::PositionField(bool isLatitude, QWidget* parent)
    : QLineEdit(parent), formatter(isLatitude ? applicationLatitudeFormatter() : applicationLongitudeFormatter()),
      current(std::numeric_limits<double>::quiet_NaN()) {
    setPlaceholderText(isLatitude ? tr("latitude") : tr("longitude"));
    setValidator(new CoordinateValidator(formatter, this));
    connect(this, &QLineEdit::textEdited, this, [this] {
        typing = true;
        markReadable(isReadable());
        emit valueEdited(value());
    });
    // Only a readable text ends editing (the validator holds the others back).
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!typing) return;
        double v = current;
        if (!formatter.read(text(), v)) return;
        current = v;
        typing = false;
        showValue();
        emit valueEntered(current);
    });
    connect(&NotificationHub::instance(), &NotificationHub::notified, this, [this](const QString& name) {
        if (name == NotificationHub::COORDINATES_FORMAT && !typing) showValue();
    });
}

double PositionField::value() const {
    if (!typing) return current;
    double v = std::numeric_limits<double>::quiet_NaN();
    return formatter.read(text(), v) ? v : std::numeric_limits<double>::quiet_NaN();
}

void PositionField::setValue(double degrees) {
    current = degrees;
    typing = false;
    showValue();
}

bool PositionField::isReadable() const {
    double v = 0;
    return formatter.read(text(), v);
}

void PositionField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!typing) showValue();
}

void PositionField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!typing) showValue();
}

void PositionField::showValue() {
    setText(hasFocus() ? formatter.editingText(current) : formatter.displayText(current));
    markReadable(true);
}

void PositionField::markReadable(bool readable) {
    setStyleSheet(readable ? QString() : QStringLiteral("color: red"));
    setToolTip(readable ? QString() : tr("Not a position: type it as the field shows it, or as degrees"));
}
