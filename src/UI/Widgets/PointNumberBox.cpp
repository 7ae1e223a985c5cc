/*
 * A QSpinBox whose validator accepts any integer text, while conversion maps out-of-range numbers
 * to the minimum. The range stays 1 to 1 until the owner widens it.
 */
#include "UI/Widgets/PointNumberBox.h"

PointNumberBox::PointNumberBox(QWidget* parent) : QSpinBox(parent) {
    setRange(1, 1);
    setKeyboardTracking(false);
    setAccelerated(true);
}

QValidator::State PointNumberBox::validate(QString& text, int&) const {
    // Empty text is Intermediate, so the user can clear the field and keep typing.
    if (text.isEmpty()) return QValidator::Intermediate;
    bool ok = false;
    text.toLongLong(&ok);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

int PointNumberBox::valueFromText(const QString& text) const {
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    // Example: with range 1 to 50, both "0" and "75" become 1.
    return ok && n >= minimum() && n <= maximum() ? static_cast<int>(n) : minimum();
}
