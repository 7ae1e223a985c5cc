// Flight playback: on a fast timer the selected fix of the selected track moves on by a
// chosen number of fixes, so that the 3D view's marker, the information panel and the
// graph follow the flight; the camera can ride along, centred on the fix and turned along
// the course. Other open flights whose time spans overlap the replayed one show where they
// are at the same moment. The panel keeps no track of its own.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

struct DesktopContext;
class QFormLayout;
class QHBoxLayout;
class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class SVViewManager;
class TrackRender;

class PlaybackController : public QWidget {
    Q_OBJECT
  public:
    static constexpr int TICK_MS = 10;  // the timer's interval

    explicit PlaybackController(const DesktopContext& context, QWidget* parent = nullptr);
    ~PlaybackController() override;

    // The menu entries; enabled as the commands are possible.
    QAction* playAction() const { return play; }
    QAction* stopAction() const { return stop; }

    void playPause();
    void startPlay();
    void stopPlay();
    // One tick of the timer.
    void playBack();
    void changeSkip(int fixes);
    int getSkip() const { return skip; }
    bool isPlaying() const { return playbackTimer != nullptr; }
    // Exactly one track (with fixes or not) is selected and nothing plays.
    bool canStartPlay() const;

    // The controls, for the interface and its tests.
    QCheckBox* followControl() const { return followTrackCB; }
    QDoubleSpinBox* tiltControl() const { return viewAngleWid; }
    QSpinBox* spanControl() const { return filterWid; }
    QRadioButton* forwardControl() const { return forwardViewRB; }
    QCheckBox* companionsControl() const { return othersCB; }

  private:
    QHBoxLayout* buildPlayRow();
    void addStepRows(QFormLayout* form);
    void addCameraRows(QFormLayout* form);
    void makeMenuActions();
    void update(const std::string& change, bool fromUnits);
    TrackRender* selectedTrackRender() const;
    // The flights replayed beside the selected one show their fix at its fix's time.
    void showCompanions();
    void clearCompanions();
    void validateActions();

    PanelObserver observer;
    QSpinBox* skipStepper;
    QPushButton* playButton;
    QCheckBox* followTrackCB;
    QDoubleSpinBox* viewAngleWid;
    QSpinBox* filterWid;
    QRadioButton* forwardViewRB;
    QCheckBox* othersCB;
    QLabel* clock;
    QAction* play;
    QAction* stop;
    QTimer* playbackTimer = nullptr;
    int skip = 1;
    // The renderer the companions keep time with, from Play until the selection leaves it.
    TrackRender* replayed = nullptr;
};
