/*
 * A QLabel showing plain, mouse-selectable text, stretching horizontally at a fixed height and at
 * least 100 px wide.
 */
#include "UI/Widgets/MessageField.h"

MessageField::MessageField(QWidget* parent) : QLabel(parent) {
    setObjectName("messageField");
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(100);
}
