// The graph panel: feeds the graph view with the selected track's samples in the user's
// units, in the series the user chooses (altitude, pressure altitude, vertical speed,
// ground speed, height above ground), marks the selected fix, selects the fix that is
// clicked, zooms horizontally, and shows the values under the pointer.
#pragma once

#include "Analysis/GraphSeries.h"
#include "UI/Platform/PanelObserver.h"

#include <QWidget>

struct DesktopContext;
class Elevation;
class GTGraphView;
class QComboBox;
class QScrollArea;
class QToolButton;
class SVViewManager;
class Track;
class TrackRender;

class SVGraphController : public QWidget {
    Q_OBJECT
  public:
    static constexpr double ZOOM_STEP = 1.5;
    // Widest the graph gets, in visible widths: beyond, a sample is wider than a pixel.
    static constexpr double MAX_ZOOM = 64.0;

    explicit SVGraphController(const DesktopContext& context, QWidget* parent = nullptr);

    // Feeds the view from the selection (the samples are rebuilt only when the track, the
    // series, the units or the terrain changed).
    void updateView();
    // Marks sample `index`, scrolling it into the middle when it is out of sight.
    void selectPointAtIndex(int index);
    // The user clicked on the graph: the view manager selects that fix of the track.
    void clickPerformedAtIndex(int index);
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void setSeries(GraphSeriesKind kind);
    GraphSeriesKind series() const { return kind; }

    GTGraphView* graphView() const { return view; }
    QScrollArea* scrollView() const { return scroll; }
    bool canZoomIn() const;
    bool canZoomOut() const;
    // The text shown for the sample under the pointer.
    QString valuesAt(int index) const;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void update(const std::string& change, bool fromUnits);
    void sizeView();
    void fillSeriesChooser();
    void hovered(int index);
    // The terrain under a fix, from the elevation blocks of the displayed area (NaN without).
    double terrainHeight(double latitude, double longitude) const;
    bool terrainLoaded() const;
    TerrainHeight heightOfTerrain() const {
        return [this](double latitude, double longitude) { return terrainHeight(latitude, longitude); };
    }

    Elevation* elevation;
    PanelObserver observer;
    QScrollArea* scroll;
    GTGraphView* view;
    QToolButton* zoomInButton;
    QToolButton* zoomOutButton;
    QToolButton* resetButton;
    QComboBox* seriesBox;

    Track* track = nullptr;
    TrackRender* render = nullptr;
    GraphSeriesKind kind = GraphSeriesKind::Altitude;
    GraphSamples samples;
    // What the samples were made from; anything else rebuilds them.
    const Track* sampledTrack = nullptr;
    std::size_t sampledFixes = 0;
    GraphSeriesKind sampledKind = GraphSeriesKind::Altitude;
    bool samplesValid = false;
    double zoom = 1.0;  // graph width in visible widths
};
