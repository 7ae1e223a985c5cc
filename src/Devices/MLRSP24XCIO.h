// The MLR SP24XC receiver: NMEA-style text at 4800 bit/s; on a command it switches to
// a binary block transfer at 19200 or 38400 bit/s for its track log. Waypoints come
// either as the receiver's broadcast of "$GPWPL" sentences (started by the user on
// the receiver) or in binary sentences inside a binary transfer.
//
// Every read waits at most READ_TIMEOUT_MS: a receiver that falls silent in the middle
// of a transfer ends it with IOException "Read error". Failures throw (see
// SerialDevice); the port's settings are restored and the port closed on every way out.
#pragma once

#include "Devices/SerialDevice.h"
#include "Devices/SerialPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MLRSP24XCIO : public SerialDevice {
  public:
    static const char* const DL_TRACKS_CMD_19200;  // "$PMLR,24,02,0100,0398\r\n"
    static const char* const DL_TRACKS_CMD_38400;  // "$PMLR,24,02,0101,0399\r\n"
    static const char* const STOP_CMD;             // "$PMLR,06,00,02A9\r\n"
    static constexpr int RECV_BUF_SIZE = 200;
    static constexpr int SENTENCE_BUF_SIZE = 1000;
    static constexpr int MAX_BYTES_WAIT = 200;
    static constexpr int IO_TIMEOUT_SECONDS = 2;
    // [ms] longest silence inside a transfer (the receiver pauses between blocks).
    static constexpr int READ_TIMEOUT_MS = 5000;

    MLRSP24XCIO();
    explicit MLRSP24XCIO(std::unique_ptr<SerialPort> port);
    ~MLRSP24XCIO() override;

    // Only 19200 or 38400 (IllegalArgumentException "MLR speed can only be 19200 or 38400").
    void setSpeed(int speed) override;
    void setPort(std::string device) override { this->device = std::move(device); }
    void downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) override;
    void downloadWaypoints(std::vector<Waypoint*>& waypoints, ProgressListener* listener) override;
    void interrupt() override { go = false; }
    void closePort();

    // 1980-01-06 00:00:00 UTC in seconds since 1970.
    std::int64_t getFirstSecond() const { return mlrFirstSecond; }

    // The receiver's records by the names of its protocol; the download decodes them the same
    // way (MLRBinary, MLRTransfer). A position record: time [s since 1970], latitude and
    // longitude [deg], altitude [m].
    void processTimeLatLonAlt(const unsigned char* record, std::int64_t& time, double& lat, double& lon,
                              float& alt) const;
    // A track-points sentence appended to tracks; a waypoints sentence appended to waypoints.
    void processTrackpointsSentence(const unsigned char* sentence, std::vector<Track*>& tracks) const;
    void processWaypointsSentence(const unsigned char* sentence, std::vector<Waypoint*>& waypoints) const;

  private:
    class Transfer;

    void download(bool dlTracks, std::vector<Track*>& tracks, bool dlWaypoints, std::vector<Waypoint*>& waypoints,
                  ProgressListener* listener);
    void openPort();
    void setSerialPortOptionsWithFastSpeed(bool fast);
    void applySettings(int lineSpeed, bool discardUnreadInput);
    void sendStartTracksDLCommand();
    void sendEndDLCommand();
    void finish(ProgressListener* listener);

    std::unique_ptr<SerialPort> port;
    int speed = 19200;
    int slowSpeed = 4800;
    int fastSpeed = 19200;
    std::string device;
    std::atomic<bool> go{false};
    std::int64_t mlrFirstSecond;
};
