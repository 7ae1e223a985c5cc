// A plot of one series of (x, y) samples: axes with three levels of divisions and their
// labels, optional grid lines, the curve (broken where y is NaN), the selected sample
// marked, and the sample under the pointer with a text beside it. A click reports the
// sample at that x. The samples stay owned by the caller.
#pragma once

#include "Analysis/GraphAxis.h"

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class GTGraphView : public QWidget {
    Q_OBJECT
  public:
    // Plot margins [pt]: left, bottom, and the sums of both sides. The bottom one holds
    // the x labels and, under them, the x title.
    static constexpr double PLOT_LEFT = 45;
    static constexpr double PLOT_BOTTOM = 30;
    static constexpr double MARGIN_WIDTH = 55;
    static constexpr double MARGIN_HEIGHT = 40;

    explicit GTGraphView(QWidget* parent = nullptr);

    // min must differ from max.
    void setXRange(double min, double max);
    void setYRange(double min, double max);
    // The arrays must live as long as they are shown (until the next call).
    void setData(const float* x, const float* y, std::size_t count);
    void setDataAvailable(bool available);
    bool isDataAvailable() const { return initialized; }
    void setDisplayGrid(bool forX, bool forY);
    void setLabels(const QString& forX, const QString& forY);
    void setDataTypes(GraphScaleType forX, GraphScaleType forY);
    void setTimeOffset(double seconds) { tOffset = seconds; }
    void setGraphColor(const QColor& c);
    void setIndexColor(const QColor& c);
    void setSelectedPoint(int index);
    int selectedPoint() const { return selectedIndex; }
    // The text shown beside the sample under the pointer (-1: none).
    void setHover(int index, const QString& text);
    int hoveredSample() const { return hoverIndex; }

    // The plotting rectangle in widget coordinates.
    QRectF plotRect() const { return bb; }
    // Where sample `index` is drawn, or (0, 0) outside the data or without data.
    QPointF locationOfSample(int index) const;
    // The data values at a point of the view.
    void getValuesForPoint(const QPointF& p, double& x, double& y) const;
    // The sample a click at this point picks (-1 without data).
    int sampleAt(const QPointF& p) const;
    // Recomputes the plotting rectangle, the scales and the curve after a size change.
    void rebuild();

  signals:
    void clickPerformedAtIndex(int index);
    // The pointer is over sample `index`; -1 when it left the view.
    void sampleHovered(int index);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    void drawAxis(QPainter& p, bool xAxis, const QRectF& exposed) const;
    void drawHover(QPainter& p) const;
    void buildCurve();

    QRectF bb;
    double minX = 0, maxX = 100, minY = 0, maxY = 100;
    double scaleX = 1, scaleY = 1;  // data units per point
    bool gridX = true, gridY = false;
    bool initialized = false;
    GraphScaleType xScaleType = GraphLinearScale, yScaleType = GraphLinearScale;
    const float* dataX = nullptr;
    const float* dataY = nullptr;
    std::size_t dataNum = 0;
    int selectedIndex = -1;
    int hoverIndex = -1;
    QString hoverText;
    double tOffset = 0;
    QColor graphColor = Qt::red;
    QColor indexColor = Qt::green;
    QString xLabel, yLabel;
    // The curve in widget coordinates, one polyline per stretch without gaps, at most a few
    // points per pixel column.
    std::vector<QPolygonF> curve;
    bool curveValid = false;
};
