// Progress of long tasks and the way to stop them. Workers report through
// setPosition from their own thread; the user-interface thread calls abortTask and
// the worker polls isAbortRequested, hence the atomic flag.
#pragma once

#include <atomic>

// How a listener composes the status line when setPosition gets no text.
enum ProgressIndication {
    PROGRESS_NONE = 0,      // no composed text
    PROGRESS_PERCENT = 1,   // a percentage
    PROGRESS_RAWVALUE = 2,  // value and maximum as numbers
    PROGRESS_BYTES = 3,     // byte counts
};

class ProgressListener {
  public:
    ProgressListener() = default;
    ProgressListener(const ProgressListener&) = delete;
    ProgressListener& operator=(const ProgressListener&) = delete;
    virtual ~ProgressListener();

    // Progress is value / max; max = -1 means the total is unknown (value 0 then starts
    // an indeterminate animation). A null text lets the listener compose the line.
    virtual void setPosition(int value, int max, const char* text) = 0;
    // Full bar, no animation.
    virtual void setComplete() = 0;
    // Empty bar, no animation, empty status line.
    virtual void reset() = 0;
    virtual void setProgressType(ProgressIndication type) = 0;
    virtual void setIndeterminate(bool indeterminate) = 0;

    // Asks the running task to stop.
    void abortTask();
    bool isAbortRequested() const;
    // Called by a worker that found the request and stopped: clears it.
    void taskAborted();

  protected:
    std::atomic<bool> shouldAbort{false};
};
