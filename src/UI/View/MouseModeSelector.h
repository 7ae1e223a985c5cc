// The four-way selector next to the 3D view: what a left-button drag does.
#pragma once

#include <QWidget>

class QButtonGroup;

class MouseModeSelector : public QWidget {
    Q_OBJECT
  public:
    enum Mode { Rotate = 0, Pan = 1, Raise = 2, Zoom = 3 };

    explicit MouseModeSelector(QWidget* parent = nullptr);

    int mode() const;
    void setMode(int mode);

  signals:
    void modeChanged(int mode);

  private:
    QButtonGroup* group;
};
