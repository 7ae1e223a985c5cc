// A port without a device behind it: it delivers a recorded byte stream in chunks,
// records what the protocol writes, and can be told to fail its N-th call of a kind
// (open, configure, read, write) the way a real port fails.
#pragma once

#include "Devices/SerialPort.h"

#include <deque>
#include <memory>
#include <string>

class ScriptedPort : public SerialPort {
  public:
    // What the test sets and reads; shared so that the test keeps it once the port
    // belongs to the protocol.
    struct Script {
        std::deque<std::string> chunks;  // each read delivers (part of) the first chunk
        std::string written;
        int failOpen = 0;  // the open() call number that fails (1 = first), 0 never
        ConfigureFailure failConfigure = ConfigureFailure::NONE;
        int failRead = 0;  // the read that fails (counting reads that deliver data)
        int failWrite = 0;
        bool closedAtEnd = false;  // once the chunks are gone: hang-up instead of time-out
        int opens = 0, closes = 0, reads = 0, writes = 0;
        bool restoreFails = false;
    };

    explicit ScriptedPort(std::shared_ptr<Script> script) : s(std::move(script)) {}

    bool open(const std::string& path) override;
    bool isOpen() const override { return opened; }
    ConfigureFailure configure(const LineSettings& settings) override;
    ReadResult read(void* buffer, std::size_t size, int timeoutMs) override;
    bool write(const void* data, std::size_t size, int timeoutMs) override;
    bool close() override;
    std::string error() const override { return "scripted failure"; }

  private:
    std::shared_ptr<Script> s;
    bool opened = false;
};
