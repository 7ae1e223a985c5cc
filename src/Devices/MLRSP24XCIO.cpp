#include "Devices/MLRSP24XCIO.h"

#include "Devices/MLRBinary.h"
#include "Devices/MLRTransfer.h"
#include "Devices/StoppableRead.h"
#include "Devices/TermiosPort.h"
#include "SVClasses/ProgressListener.h"
#include "Toolkit/CivilTime.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

#include <cstring>
#include <iostream>

const char* const MLRSP24XCIO::DL_TRACKS_CMD_19200 = "$PMLR,24,02,0100,0398\r\n";
const char* const MLRSP24XCIO::DL_TRACKS_CMD_38400 = "$PMLR,24,02,0101,0399\r\n";
const char* const MLRSP24XCIO::STOP_CMD = "$PMLR,06,00,02A9\r\n";

namespace {
constexpr int WRITE_TIMEOUT_MS = 2000;
}  // namespace

MLRSP24XCIO::MLRSP24XCIO() : MLRSP24XCIO(std::make_unique<TermiosPort>()) {}

MLRSP24XCIO::MLRSP24XCIO(std::unique_ptr<SerialPort> p)
    : port(std::move(p)), mlrFirstSecond(secondsFromCivil(CivilTime{1980, 1, 6, 0, 0, 0})) {}

MLRSP24XCIO::~MLRSP24XCIO() { closePort(); }

void MLRSP24XCIO::setSpeed(int s) {
    slowSpeed = 4800;
    speed = s;
    if (s != 19200 && s != 38400) throw IllegalArgumentException("MLR speed can only be 19200 or 38400");
    fastSpeed = s;
}

// What the other kind of download would have kept (binary waypoints inside a track
// transfer) is read and dropped.
void MLRSP24XCIO::downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) {
    std::vector<Waypoint*> scratch;
    try {
        download(true, tracks, false, scratch, listener);
    } catch (...) {
        for (Waypoint* w : scratch) delete w;
        throw;
    }
    for (Waypoint* w : scratch) delete w;
}

void MLRSP24XCIO::downloadWaypoints(std::vector<Waypoint*>& waypoints, ProgressListener* listener) {
    std::vector<Track*> scratch;
    try {
        download(false, scratch, true, waypoints, listener);
    } catch (...) {
        for (Track* t : scratch) delete t;
        throw;
    }
    for (Track* t : scratch) delete t;
}

void MLRSP24XCIO::closePort() {
    if (!port->isOpen()) return;
    if (!port->close()) std::cerr << "Could not set old serial port options, tcsetattr:" << port->error() << std::endl;
}

void MLRSP24XCIO::openPort() {
    if (!port->open(device)) throw IOException("Could not open serial device:" + device);
    // What arrived before the line was set up was read with the port's old settings.
    applySettings(slowSpeed, true);
}

void MLRSP24XCIO::setSerialPortOptionsWithFastSpeed(bool fast) { applySettings(fast ? fastSpeed : slowSpeed, false); }

void MLRSP24XCIO::applySettings(int lineSpeed, bool discardUnreadInput) {
    LineSettings settings;
    settings.speed = lineSpeed;
    settings.discardUnreadInput = discardUnreadInput;
    switch (port->configure(settings)) {
    case SerialPort::ConfigureFailure::NONE: return;
    case SerialPort::ConfigureFailure::OUTPUT_SPEED: throw IOException("Error setting output speed");
    case SerialPort::ConfigureFailure::INPUT_SPEED: throw IOException("Error setting input speed");
    case SerialPort::ConfigureFailure::OPTIONS: break;
    }
    std::cerr << "Error setting serial port options:" << port->error() << std::endl;
    throw IOException("Error setting serial port options");
}

void MLRSP24XCIO::sendStartTracksDLCommand() {
    const char* command = speed == 38400 ? DL_TRACKS_CMD_38400 : DL_TRACKS_CMD_19200;
    if (!port->write(command, std::strlen(command), WRITE_TIMEOUT_MS))
        throw IOException("Could not send MLR start command");
    setSerialPortOptionsWithFastSpeed(true);
}

void MLRSP24XCIO::sendEndDLCommand() {
    setSerialPortOptionsWithFastSpeed(false);
    if (!port->write(STOP_CMD, std::strlen(STOP_CMD), WRITE_TIMEOUT_MS))
        throw IOException("Could not send MLR stop command");
}

void MLRSP24XCIO::finish(ProgressListener* listener) {
    if (listener) listener->setComplete();
    closePort();
}

void MLRSP24XCIO::download(bool dlTracks, std::vector<Track*>& tracks, bool dlWaypoints,
                           std::vector<Waypoint*>& waypoints, ProgressListener* listener) {
    go = true;
    openPort();
    try {
        if (listener) {
            listener->setIndeterminate(true);
            listener->setPosition(0, -1, nullptr);
        }
        MLRTransfer transfer(dlTracks, tracks, dlWaypoints, waypoints, listener, mlrFirstSecond);
        MLRTransfer::Commands commands;
        commands.start = [this] { sendStartTracksDLCommand(); };
        commands.resend = [this] {
            std::cerr << "Resending DL command" << std::endl;
            sendEndDLCommand();
            sendStartTracksDLCommand();
        };
        commands.stop = [this] { sendEndDLCommand(); };
        unsigned char buffer[RECV_BUF_SIZE];
        SerialPort::ReadResult first = readUnlessStopped(*port, buffer, sizeof buffer, IO_TIMEOUT_SECONDS * 1000, &go);
        if (first.status == SerialPort::ReadResult::FAILED || first.status == SerialPort::ReadResult::CLOSED)
            throw IOException("Error while waiting for data");
        if (first.status == SerialPort::ReadResult::TIMEOUT && go)
            throw IOException("Timeout when waiting for data. Check connection");
        SerialPort::ReadResult r = first;
        for (;;) {
            if (!go) {
                std::cerr << "Interrupted transfer" << std::endl;
                sendEndDLCommand();
                break;
            }
            if (transfer.finished()) {
                std::cerr << "Transfer finished" << std::endl;
                break;
            }
            if (r.status != SerialPort::ReadResult::DATA) {
                if (!go) continue;
                std::cerr << "Transfer ended on error:" << port->error() << std::endl;
                throw IOException("Read error");
            }
            transfer.received(buffer, r.count, commands);
            if (!go || transfer.finished()) continue;
            r = readUnlessStopped(*port, buffer, sizeof buffer, READ_TIMEOUT_MS, &go);
        }
    } catch (...) {
        closePort();
        throw;
    }
    finish(listener);
}

void MLRSP24XCIO::processTimeLatLonAlt(const unsigned char* record, std::int64_t& time, double& lat, double& lon,
                                       float& alt) const {
    const mlr::Position p = mlr::decodePosition(record, mlrFirstSecond);
    time = p.time;
    lat = p.lat;
    lon = p.lon;
    alt = p.alt;
}

void MLRSP24XCIO::processTrackpointsSentence(const unsigned char* sentence, std::vector<Track*>& tracks) const {
    MLRTransfer::appendTrackpoints(sentence, mlrFirstSecond, tracks);
}

void MLRSP24XCIO::processWaypointsSentence(const unsigned char* sentence, std::vector<Waypoint*>& waypoints) const {
    MLRTransfer::appendWaypoints(sentence, mlrFirstSecond, waypoints);
}
