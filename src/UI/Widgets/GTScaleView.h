// The ruler under a gradient editor: ticks and labels of a value range in a unit, and a
// caption (the title when one is set, else the unit's name).
#pragma once

#include <QString>
#include <QWidget>

class GTUnit;

class GTScaleView : public QWidget {
    Q_OBJECT
  public:
    explicit GTScaleView(QWidget* parent = nullptr);

    // The range in base units (metres, metres per second).
    void setRange(float min, float max);
    // Not owned; may be null (values written as they are).
    void setUnit(const GTUnit* unit);
    // An empty title shows the unit's name.
    void setTitle(const QString& title);
    void setOffset(float pixels) { offset = pixels; }
    QString caption() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    float min = 0;
    float max = 0;
    float offset = 10;
    const GTUnit* unit = nullptr;
    QString title;
};
