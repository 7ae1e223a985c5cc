#include "UI/App/WheelFocusGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

namespace {

bool takesWheelSteps(const QObject* o) {
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

}  // namespace

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
        // Every widget is polished before it is first shown, so before any wheel reaches it.
        if (takesWheelSteps(watched)) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::Wheel:
        if (takesWheelSteps(watched) && !static_cast<QWidget*>(watched)->hasFocus()) {
            // Not taken: the application offers it to the parents, up to a scroll area.
            event->ignore();
            return true;
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
