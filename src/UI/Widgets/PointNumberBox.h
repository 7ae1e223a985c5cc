// The fix number of the track page: a stepper from 1 to the number of fixes whose field
// takes any typed number, going back to 1 for one that is not a fix number (0, too big).
#pragma once

#include <QSpinBox>

class PointNumberBox : public QSpinBox {
    Q_OBJECT
  public:
    explicit PointNumberBox(QWidget* parent = nullptr);

  protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
};
