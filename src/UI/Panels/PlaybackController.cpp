#include "UI/Panels/PlaybackController.h"

#include "Analysis/PlaybackStep.h"
#include "Analysis/ReplayClock.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "UI/App/DesktopContext.h"
#include "UI/Platform/DisplayTime.h"
#include "World/TrackRender.h"
#include "World/World3D.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int MAX_SKIP = 1000;         // fixes per tick
constexpr double DEFAULT_TILT = 45.0;  // [deg]
constexpr double MAX_TILT = 90.0;      // [deg]
constexpr int DEFAULT_SPAN = 10;       // fixes over which the course is taken
constexpr int MAX_SPAN = 1000;
}  // namespace

PlaybackController::PlaybackController(const DesktopContext& context, QWidget* parent)
    : QWidget(parent), observer(context.viewManager, nullptr, [this](const std::string& c, bool u) { update(c, u); }) {
    setObjectName("playbackController");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildPlayRow());
    auto* form = new QFormLayout;
    addStepRows(form);
    addCameraRows(form);
    othersCB = new QCheckBox(tr("Replay overlapping flights with it"), this);
    othersCB->setObjectName("replayOthers");
    othersCB->setChecked(true);
    connect(othersCB, &QCheckBox::toggled, this, [this](bool on) { on ? showCompanions() : clearCompanions(); });
    form->addRow(othersCB);
    layout->addLayout(form);
    layout->addStretch(1);
    makeMenuActions();
}

// The play button and the replay's clock.
QHBoxLayout* PlaybackController::buildPlayRow() {
    auto* top = new QHBoxLayout;
    playButton = new QPushButton(tr("Play"), this);
    playButton->setObjectName("playButton");
    connect(playButton, &QPushButton::clicked, this, &PlaybackController::playPause);
    top->addWidget(playButton);
    clock = new QLabel(this);
    clock->setObjectName("playbackClock");
    // A new time on every tick does not lay the panel out again.
    clock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    top->addWidget(clock, 1);
    return top;
}

void PlaybackController::addStepRows(QFormLayout* form) {
    skipStepper = new QSpinBox(this);
    skipStepper->setObjectName("skipStepper");
    skipStepper->setRange(1, MAX_SKIP);
    skipStepper->setValue(skip);
    connect(skipStepper, &QSpinBox::valueChanged, this, &PlaybackController::changeSkip);
    form->addRow(tr("Fixes per step:"), skipStepper);
    followTrackCB = new QCheckBox(tr("Camera follows the flight"), this);
    followTrackCB->setObjectName("followTrack");
    followTrackCB->setChecked(true);
    form->addRow(followTrackCB);
}

// How the camera follows the flight: tilt, the course it looks along, which way.
void PlaybackController::addCameraRows(QFormLayout* form) {
    viewAngleWid = new QDoubleSpinBox(this);
    viewAngleWid->setObjectName("viewAngle");
    viewAngleWid->setRange(0, MAX_TILT);
    viewAngleWid->setDecimals(0);
    viewAngleWid->setValue(DEFAULT_TILT);
    viewAngleWid->setSuffix("\u00b0");
    form->addRow(tr("Tilt:"), viewAngleWid);
    filterWid = new QSpinBox(this);
    filterWid->setObjectName("courseSpan");
    filterWid->setRange(0, MAX_SPAN);
    filterWid->setValue(DEFAULT_SPAN);
    filterWid->setSuffix(tr(" fixes"));
    form->addRow(tr("Course over:"), filterWid);
    auto* direction = new QHBoxLayout;
    forwardViewRB = new QRadioButton(tr("Forward"), this);
    forwardViewRB->setObjectName("lookForward");
    auto* backward = new QRadioButton(tr("Backward"), this);
    backward->setObjectName("lookBackward");
    auto* group = new QButtonGroup(this);
    group->addButton(forwardViewRB);
    group->addButton(backward);
    forwardViewRB->setChecked(true);
    direction->addWidget(forwardViewRB);
    direction->addWidget(backward);
    form->addRow(tr("Look:"), direction);
}

// Play and Stop for the View menu.
void PlaybackController::makeMenuActions() {
    play = new QAction(tr("Play"), this);
    play->setObjectName("playAction");
    connect(play, &QAction::triggered, this, &PlaybackController::startPlay);
    stop = new QAction(tr("Stop"), this);
    stop->setObjectName("stopAction");
    connect(stop, &QAction::triggered, this, &PlaybackController::stopPlay);
    validateActions();
}

PlaybackController::~PlaybackController() {
    delete playbackTimer;
    clearCompanions();
}

TrackRender* PlaybackController::selectedTrackRender() const {
    SVViewManager* vm = observer.viewManager();
    if (!vm || vm->getSelectedObjectsNumber() != 1) return nullptr;
    auto* render = dynamic_cast<TrackRender*>(*vm->getSelectedObjects());
    return render && render->getTrack() ? render : nullptr;
}

bool PlaybackController::canStartPlay() const { return !isPlaying() && selectedTrackRender() != nullptr; }

void PlaybackController::validateActions() {
    play->setEnabled(canStartPlay());
    stop->setEnabled(isPlaying());
    playButton->setEnabled(isPlaying() || selectedTrackRender() != nullptr);
}

void PlaybackController::playPause() {
    if (isPlaying())
        stopPlay();
    else
        startPlay();
}

void PlaybackController::startPlay() {
    if (isPlaying()) return;
    playButton->setText(tr("Stop"));
    playbackTimer = new QTimer(this);
    playbackTimer->setInterval(TICK_MS);
    connect(playbackTimer, &QTimer::timeout, this, &PlaybackController::playBack);
    playbackTimer->start();
    replayed = selectedTrackRender();
    showCompanions();
    validateActions();
}

void PlaybackController::stopPlay() {
    playButton->setText(tr("Play"));
    delete playbackTimer;
    playbackTimer = nullptr;
    validateActions();
}

void PlaybackController::changeSkip(int fixes) {
    skip = fixes;
    if (skipStepper->value() != fixes) skipStepper->setValue(fixes);
}

void PlaybackController::playBack() {
    TrackRender* render = selectedTrackRender();
    SVViewManager* vm = observer.viewManager();
    if (!render || !vm) {
        if (isPlaying()) stopPlay();
        return;
    }
    const Track& track = *render->getTrack();
    const PlaybackStep step = PlaybackStep::after(track.size(), render->getSelectedPoint(), skip);
    if (step.stop) {
        stopPlay();
        return;
    }
    // Every observer of the view manager hears of it: the information panel and the graph
    // move with the replay, and so do the companions (update below).
    vm->selectObject(render, step.next);
    World3D* world = vm->getWorld3D();
    const bool follow = followTrackCB->isChecked();
    if (follow) {
        const float heading = track.getHeading(step.next, filterWid->value());
        world->setCenter(track[step.next]->getPosition());
        FollowAngles angles;
        if (FollowAngles::along(heading, forwardViewRB->isChecked(), static_cast<float>(viewAngleWid->value()), angles))
            world->setAngles(angles.theta, angles.phi);
    }
    // A camera that moved needs the whole scene drawn again, not only the marker.
    world->setNeedsDisplay(!follow);
}

void PlaybackController::update(const std::string& change, bool) {
    if (change != SVViewManager::SELECTION_CHANGED) return;
    TrackRender* render = selectedTrackRender();
    if (replayed && render != replayed) {
        // The user chose something else: the companions stop keeping time.
        clearCompanions();
        replayed = nullptr;
    }
    if (render && render == replayed) showCompanions();
    const Track* track = render ? render->getTrack() : nullptr;
    const unsigned fix = render ? render->getSelectedPoint() : 0;
    clock->setText(track && fix < track->size() ? DisplayTime::time((*track)[fix]->getTime()) : QString());
    validateActions();
}

void PlaybackController::showCompanions() {
    SVViewManager* vm = observer.viewManager();
    if (!vm || !replayed || !othersCB->isChecked()) return;
    const Track* track = replayed->getTrack();
    const unsigned fix = replayed->getSelectedPoint();
    if (!track || fix >= track->size()) return;
    const long long now = (*track)[fix]->time;
    // The renderers are looked up afresh each time: a document may have closed since.
    for (WorldObject* o : vm->getObjects()) {
        auto* other = dynamic_cast<TrackRender*>(o);
        if (!other || other == replayed || !other->getTrack()) continue;
        const Track& t = *other->getTrack();
        other->setReplayPoint(ReplayClock::overlaps(*track, t) ? ReplayClock::fixAtOrBefore(t, now) : -1);
    }
}

void PlaybackController::clearCompanions() {
    SVViewManager* vm = observer.viewManager();
    if (!vm) return;
    for (WorldObject* o : vm->getObjects())
        if (auto* other = dynamic_cast<TrackRender*>(o)) other->setReplayPoint(-1);
}
