// The one-line message field at the bottom of the main window.
#pragma once

#include <QLabel>

class MessageField : public QLabel {
    Q_OBJECT
  public:
    explicit MessageField(QWidget* parent = nullptr);
};
