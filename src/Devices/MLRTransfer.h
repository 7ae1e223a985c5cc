// The state of one MLR SP24XC download between reads: the waypoint broadcast (text
// lines) and the binary track transfer, fed with each read's bytes. What it decodes
// goes straight into the caller's lists; the commands it needs sent go through the
// callbacks, so that the state can be tested without a port.
//
// Departures from a literal reading of the receiver's dialogue, each because the
// literal form loses data or never ends:
// - every complete binary sentence in the buffer is handled after a read, not one per
//   read (the last sentences of a transfer would otherwise wait for a read that no
//   data will ever satisfy);
// - the start command is sent once when the track phase begins and then only by the
//   resend rule (sending it after every read switched the line under incoming data);
// - the search for binary data runs only until a transfer is in progress;
// - the receiver gets MAX_RESENDS resends to start its transfer, and the broadcast
//   MAX_TEXT_LINES lines to come back to its first waypoint; then the download fails;
// - a point whose latitude decodes beyond 90 degrees is skipped with a diagnostic.
#pragma once

#include "Devices/MLRBinary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ProgressListener;
class Track;
class Waypoint;

class MLRTransfer {
  public:
    static constexpr std::size_t MAX_SENTENCE_BUFFER = 999;  // [bytes]
    static constexpr int MAX_RESENDS = 5;
    static constexpr int MAX_TEXT_LINES = 10000;

    struct Commands {
        std::function<void()> start, resend, stop;
    };

    MLRTransfer(bool dlTracks, std::vector<Track*>& tracks, bool dlWaypoints, std::vector<Waypoint*>& waypoints,
                ProgressListener* listener, std::int64_t firstSecond);

    bool finished() const { return tracksDLFinished && waypointsDLFinished; }

    // One binary sentence of track points appended to tracks (a point's flag starts a new
    // track), or of waypoints appended to waypoints; points beyond the pole are skipped.
    static void appendTrackpoints(const unsigned char* sentence, std::int64_t firstSecond, std::vector<Track*>& tracks);
    static void appendWaypoints(const unsigned char* sentence, std::int64_t firstSecond,
                                std::vector<Waypoint*>& waypoints);
    // One read's bytes. Throws BadDataException for malformed binary data and
    // IOException when the receiver does not answer the start command.
    void received(const unsigned char* bytes, std::size_t count, const Commands& commands);

  private:
    bool findBinaryStart();
    void handleSentences(const Commands& commands);
    void handleTextLines();
    void handleWaypointLine(const std::string& line);
    void report();

    bool dlTracks;
    std::vector<Track*>& tracks;
    std::vector<Waypoint*>& waypoints;
    ProgressListener* listener;
    std::int64_t firstSecond;

    bool waypointsDLShouldStart, waypointsDLInProgress = false, waypointsDLFinished;
    bool shouldDLTracks, tracksDLInProgress = false, tracksDLFinished;
    bool startSent = false;
    int ptsCount = 0;
    long bCount = 0;
    int resends = 0;
    int textLines = 0;
    std::string sBuf;
    bool firstWptRead = false;
    std::string firstWptName;
};
