// The Compeo flight instrument: NMEA-style queries of its own ("$PBRSNP," identity,
// "$PBRIGC," flight log, "$PBRWPS," waypoints, "$PBRRTS," routes) answered with text
// lines over an NMEAGenericIO line; an answer ends when no line comes for one second.
//
// Answer checksums are not checked (the instrument's answers carry none in its
// flight log, and the fixed-width fields are checked instead). Malformed answer lines
// are skipped with a diagnostic. Bounds: a flight log above MAX_LOG_BYTES or an answer
// of more than MAX_ANSWER_LINES lines fails with BadDataException, so that a line
// that never falls silent cannot hold the download or fill the memory.
#pragma once

#include "Devices/NMEAGenericIO.h"
#include "Devices/SerialDevice.h"

#include <atomic>
#include <memory>
#include <string>

class IQCompeoIO : public SerialDevice {
  public:
    static constexpr std::size_t MAX_LOG_BYTES = 16 << 20;  // a day at one fix a second is about 3 MB
    static constexpr int MAX_ANSWER_LINES = 100000;
    static constexpr std::size_t MAX_LINE = 255;       // [bytes] of a waypoint, route or identity line
    static constexpr std::size_t MAX_LOG_LINE = 4096;  // [bytes] of a flight-log line
    static constexpr std::size_t COMMENT_WIDTH = 17;   // [characters] of a waypoint comment

    IQCompeoIO();
    explicit IQCompeoIO(std::unique_ptr<SerialPort> port);

    void setSpeed(int speed) override { io.setSpeed(speed); }
    void setPort(std::string device) override { io.setPort(device); }
    // A file where the raw flight log is also saved (through a temporary file); "" none.
    void setIGCFilePath(const std::string& path) { igcFileName = path; }
    void interrupt() override { go = false; }

    // Identity: name, text, number and version; false when the instrument is silent.
    bool getInfos(std::string& name, std::string& text, std::string& number, std::string& version);
    void downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) override;
    void downloadWaypoints(std::vector<Waypoint*>& waypoints, ProgressListener* listener) override;
    // Read and logged only: nothing is added to `points`.
    void downloadRoutes(std::vector<Waypoint*>& points, ProgressListener* listener) override;

    // One "$PBRWPS," answer line as a new waypoint, or null (with a diagnostic): the
    // fixed-width position and name, the comment up to the altitude's comma (at most
    // COMMENT_WIDTH characters kept), the altitude in its four-character field (an
    // altitude with more digits gives none).
    static Waypoint* parseWaypointLine(const std::string& line);

  private:
    void start(ProgressListener* listener);
    void query(const char* command);

    NMEAGenericIO io;
    std::atomic<bool> go{false};
    std::string igcFileName;
};
