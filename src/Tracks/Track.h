// A flight: the ordered list of its fixes (the track is itself that list), its texts,
// its task (turnpoints) and the statistics the analysis panels show.
//
// Every statistic returns NaN when its range is not valid (from < to < number of fixes)
// or when the data it needs is missing. Sums run in double precision.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "Toolkit/GTObservable.h"
#include "Toolkit/Geometry.h"
#include "Tracks/AltitudeSource.h"
#include "Tracks/TrackPoint.h"
#include "Tracks/TrackPointArena.h"

class Waypoint;

class Track : public GTObservable, public std::vector<TrackPoint*> {
  public:
    // Sent when the pilot, identification, type or comment is set.
    static const char* const ChangeMetadata;  // "METADATA_CHANGE"

    // Longest texts kept by the setters.
    static constexpr std::size_t PILOT_MAX = 65;
    static constexpr std::size_t IDENT_MAX = 62;
    static constexpr std::size_t TYPE_MAX = 60;

    Track() = default;
    // Deletes every fix and every turnpoint.
    ~Track() override;

    // Two ways in for a fix, both owned by the track: a fix made with addFix lives in
    // the track's blocks (cheap for readers of long logs; never delete it, removing it
    // from the list leaves it there until the track goes), while a fix made with new and
    // pushed by the caller is deleted by the track as before.
    // addFix builds the fix from the arguments (any TrackPoint constructor), sets this
    // track as its owner and appends it.
    template <class... Args> TrackPoint* addFix(Args&&... args) {
        TrackPoint* fix = arena.make(std::forward<Args>(args)...);
        fix->setTrack(this);
        push_back(fix);
        return fix;
    }
    // Room for `count` more fixes in the list and in the blocks (readers that know
    // roughly how many fixes follow).
    void reserveFixes(std::size_t count);
    // True when the fix is one of this track's block-stored fixes (made by addFix).
    bool holdsInBlocks(const TrackPoint* fix) const { return arena.owns(fix); }
    // How many blocks hold the track's fixes (each one allocation).
    std::size_t fixBlocks() const { return arena.blockCount(); }
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    const std::string& getPilot() const { return pilot; }
    const std::string& getIdent() const { return ident; }
    const std::string& getType() const { return type; }
    const std::string& getComment() const { return comment; }
    // In task order; callers append to it directly and the track owns what they add.
    std::vector<Waypoint*>& getTurnpoints() { return turnpoints; }
    const std::vector<Waypoint*>& getTurnpoints() const { return turnpoints; }

    void setPilot(const std::string& text);
    void setIdent(const std::string& text);
    void setType(const std::string& text);
    void setComment(const std::string& text);

    // Computed on the first call, then kept until the fixes show other altitudes
    // (showAltitudes): fill the track completely before asking. An empty track gives an invalid (all-NaN) box.
    GTCube getBoundingBox();

    // 0-based index of the fix, or -1.
    int indexOf(const TrackPoint* p) const;

    // Appends copies of the other track's fixes (owned by this track) and of its
    // turnpoints. Sends nothing and leaves the cached box as it is. The pressure
    // altitudes survive only when both tracks have them.
    void appendTrack(const Track& other);

    // Barometric altitudes [m] beside the fixes' own altitudes, for loggers that record
    // both (IGC); one per fix, NaN where a fix has none. Set after the fixes are in.
    void setPressureAltitudes(std::vector<float> altitudes);
    // False when no pressure altitudes were given or the fixes changed since.
    bool hasPressureAltitudes() const { return !pressureAltitudes.empty() && pressureAltitudes.size() == size(); }
    // NaN without pressure altitudes or past the end.
    float getPressureAltitude(unsigned index) const;

    // Which altitude the fixes hold: the GNSS one as logged (the default), or the pressure
    // one, optionally corrected for a QNH (Tracks/AltitudeSource.h).
    AltitudeSource getShownAltitudes() const { return shown; }
    // Puts the chosen altitudes into the fixes (scene, statistics and graphs read them
    // there) and keeps the others for the writers. A track without pressure altitudes
    // keeps its GNSS ones; one whose GNSS altitudes are all zero (see below) keeps its
    // pressure ones. Sends ALTITUDES_CHANGED when the fixes change.
    void showAltitudes(AltitudeSource source, float qnhHectopascals);
    // The GNSS altitude of a fix as logged, whatever the fixes show; NaN when the fix has
    // none or past the end.
    float getGnssAltitude(unsigned index) const;
    // For a logger that records GNSS altitude 0 throughout: the fixes show the pressure
    // altitudes whatever is asked.
    // The reader of such a log puts the pressure altitudes into the fixes itself and gives
    // the GNSS altitudes as logged (NaN for none), one per fix, after the pressure ones.
    void adoptPressureFallback(std::vector<float> loggedGnssAltitudes);
    bool areGnssAltitudesMissing() const { return gnssMissing; }
    // For readers that take both altitudes as they are: when no fix has a GNSS altitude
    // but zero and some fix has a pressure altitude, the fixes show the pressure altitudes
    // from now on. True when that happened.
    bool fallBackToPressureIfGnssZero();
    // Counts the changes of the fixes' altitudes, for caches of figures drawn from them.
    unsigned getAltitudeRevision() const { return altitudeRevision; }
    // Sent by showAltitudes when the fixes' altitudes change.
    static const char* const ALTITUDES_CHANGED;  // "ALTITUDES_CHANGED"

    float getLength();
    float getDuration();
    float getDistanceAlongTrack(unsigned from, unsigned to) const;
    float getAverageSpeed(unsigned from, unsigned to) const;
    float getTimeSpent(unsigned from, unsigned to) const;
    float getLegSpeed(unsigned from, unsigned to) const;
    float getAccumulatedClimb(unsigned from, unsigned to) const;
    float getAccumulatedDescent(unsigned from, unsigned to) const;
    float getAverageVerticalSpeed(unsigned from, unsigned to) const;
    // Course at a fix, smoothed over `span` fixes.
    float getHeading(unsigned index, int span) const;

  private:
    bool validRange(unsigned from, unsigned to) const { return from < to && to < size(); }
    // showAltitudes without the notice; true when the fixes changed.
    bool putAltitudes(AltitudeSource source, float qnhHectopascals);
    // Sum of the positive altitude steps (sign +1) or negative ones (sign -1).
    float accumulatedStep(unsigned from, unsigned to, float sign) const;

    TrackPointArena arena;  // the fixes made by addFix
    std::vector<Waypoint*> turnpoints;
    std::vector<float> pressureAltitudes;
    // The fixes' GNSS altitudes (NaN for none) while they show pressure altitudes, else empty.
    std::vector<float> gnssAltitudes;
    AltitudeSource shown = AltitudeSource::Gnss;
    float shownQnh = STANDARD_QNH;
    bool gnssMissing = false;
    unsigned altitudeRevision = 0;
    std::string pilot;
    std::string ident;
    std::string type;
    std::string comment;
    int selectedPoint = 0;
    GTCube bbox;
    bool bboxOK = false;
};

// "Track [" n " trackpoints, " m " turnpoints ]"
std::ostream& operator<<(std::ostream& os, const Track& t);
