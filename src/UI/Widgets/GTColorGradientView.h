// An editor of a colour gradient over a range of values: the gradient's picture, a marker
// under it for each key, and the ruler. Click a marker to select its key (its value shows
// in the ruler's title), drag it between its neighbours, double-click it to recolour it,
// double-click beside the markers to add a key, press Delete to remove the selected key.
// The gradient is the caller's: the editor changes it and says so.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class GTColor;
class GTColorGradient;
class GTScaleView;
class GTUnit;

class GTColorGradientView : public QWidget {
    Q_OBJECT
  public:
    explicit GTColorGradientView(QWidget* parent = nullptr);

    // Not owned; null shows nothing.
    void setGradient(GTColorGradient* gradient);
    GTColorGradient* gradient() const { return edited; }
    void setRange(float min, float max);
    float rangeMin() const { return minPos; }
    float rangeMax() const { return maxPos; }
    void setUnit(const GTUnit* unit);
    void selectIndex(int index);
    int selectedIndex() const { return selected; }
    GTScaleView* scale() const { return ruler; }
    // Where key i's marker is drawn (its apex at the picture's edge); null point when hidden.
    QPoint markerPosition(int index) const;
    // The column of a value in the widget (for tests and drags).
    double columnOf(float value) const;
    // The picture of the gradient as drawn (w x h pixels).
    const QImage& picture() const { return image; }

    // The colour chooser of a double-clicked key; tests replace it.
    using ColorChooser = std::function<bool(QColor& colour)>;
    void setColorChooser(ColorChooser chooser) { chooseColor = std::move(chooser); }

  signals:
    void gradientEdited();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void rebuildImage();
    void updateScaleTitle();
    int keyAt(const QPoint& pos) const;
    int pictureWidth() const;
    int pictureHeight() const;
    void changedByUser();

    GTColorGradient* edited = nullptr;
    GTScaleView* ruler;
    const GTUnit* unit = nullptr;
    QImage image;
    int selected = -1;
    float minPos = 0;
    float maxPos = 1;
    int lastDragX = 0;
    ColorChooser chooseColor;
};
