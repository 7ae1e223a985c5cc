// Keeps the mouse wheel from changing choices and numbers the user only scrolls past:
// installed on the application at start-up, it gives every combo box and spin box the
// focus by click or tab only (not by the wheel), and passes a wheel turned over one
// without the focus on to its parents, so that the panel around it scrolls.
#pragma once

#include <QObject>

class WheelFocusGuard : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
