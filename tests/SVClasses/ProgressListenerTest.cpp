#include "SVClasses/ProgressListener.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class CountingListener : public ProgressListener {
  public:
    void setPosition(int value, int, const char*) override { last = value; }
    void setComplete() override {}
    void reset() override {}
    void setProgressType(ProgressIndication) override {}
    void setIndeterminate(bool) override {}
    std::atomic<int> last{-1};
};

TEST(ProgressListener, WorkerStopsWhenTheInterfaceThreadAsksAndClearsTheRequest) {
    CountingListener listener;
    EXPECT_FALSE(listener.isAbortRequested());
    bool stopped = false;
    std::thread worker([&] {
        for (int i = 0;; ++i) {
            if (listener.isAbortRequested()) {
                listener.taskAborted();
                stopped = true;
                return;
            }
            listener.setPosition(i, -1, nullptr);
            std::this_thread::yield();
        }
    });
    while (listener.last < 10) std::this_thread::yield();
    listener.abortTask();
    worker.join();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(listener.isAbortRequested());
}

}  // namespace
