// The track and waypoint attributes window. Its track page edits the selected track's
// renderer when exactly one track is selected, else a copy of the track template; either
// way the template (and so the settings) follows every edit. Its waypoint page edits the
// waypoint template, which every waypoint renderer then takes, and the selection colour.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

#include <memory>

struct DesktopContext;
class ColorWell;
class GTColor;
class GTColorGradient;
class GTColorGradientView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QTabWidget;
class TrackRender;

class TrackAttributesController : public QWidget {
    Q_OBJECT
  public:
    enum Tag { SelectedTag = 0, NotSelectedTag = 1, PointTag = 2 };

    explicit TrackAttributesController(const DesktopContext& context, QWidget* parent = nullptr);
    ~TrackAttributesController() override;

    void showTrackOptions();
    void showWaypointOptions();
    void refresh();
    // The renderer the track page edits, and whether it is the panel's own copy.
    TrackRender* editedTrack() const { return track; }
    bool editsACopy() const { return isTrackACopy; }
    GTColorGradientView* varioGradientView() const { return varioGradientV; }

  private:
    QWidget* buildTrackPage();
    QWidget* buildWaypointPage();
    void update(const std::string& change, bool fromUnits);
    void chooseTrack();
    // After an edit of the track page.
    void trackEdited();
    void colorChosen(int tag, const GTColor& c);
    void widthChosen(int tag, double v);
    void applyVarioGradient();
    void waypointEdited();

    PanelObserver observer;
    SVViewManager* vm;
    TrackRender* track = nullptr;
    bool isTrackACopy = false;
    std::unique_ptr<GTColorGradient> varioGradient;
    bool refreshing = false;

    QTabWidget* tabView;
    QCheckBox* shadowCB;
    QCheckBox* useVarioCB;
    ColorWell* trackColors[3];
    QDoubleSpinBox* widths[3];
    GTColorGradientView* varioGradientV;
    ColorWell* wptColorSel;
    ColorWell* selectionColorSel;
    QCheckBox* wptLabelsCB;
    QComboBox* wptShapePopup;
    QDoubleSpinBox* wptSizeTF;
};
