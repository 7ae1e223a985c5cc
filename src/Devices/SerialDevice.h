// The interface every instrument protocol implements: where and how fast to talk,
// and what to fetch. Downloads run on a worker thread and append what they read to
// the caller's lists (the caller owns it); interrupt() comes from another thread and
// makes the running download return normally, soon, with what it has read.
//
// Failures are exceptions of the Exception family: IOException for the port and the
// line, BadDataException for malformed data, IllegalArgumentException for a setting
// the instrument cannot use. Points read before a failure stay in the caller's lists.
#pragma once

#include <string>
#include <vector>

class ProgressListener;
class Track;
class Waypoint;

class SerialDevice {
  public:
    virtual ~SerialDevice();

    // [bit/s]
    virtual void setSpeed(int speed) = 0;
    // Path of the serial device file.
    virtual void setPort(std::string device) = 0;
    // `listener` may be null.
    virtual void downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) = 0;
    // Default: writes "Not implemented" to the error stream and adds nothing.
    virtual void downloadWaypoints(std::vector<Waypoint*>& waypoints, ProgressListener* listener);
    virtual void downloadRoutes(std::vector<Waypoint*>& points, ProgressListener* listener);
    virtual void interrupt() = 0;
};
