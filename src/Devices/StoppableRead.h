// Reading from a port while a download may be stopped from another thread: the wait
// is cut into short slices and given up as soon as the download's flag is cleared,
// so that Stop takes effect within a fraction of a second even on a long time-out.
#pragma once

#include "Devices/SerialPort.h"

#include <atomic>
#include <cstddef>

// [ms] longest wait between two looks at the flag.
constexpr int STOP_CHECK_MS = 100;

// As SerialPort::read; TIMEOUT also when `go` (if given) is cleared before data came.
SerialPort::ReadResult readUnlessStopped(SerialPort& port, void* buffer, std::size_t size, int timeoutMs,
                                         const std::atomic<bool>* go);
