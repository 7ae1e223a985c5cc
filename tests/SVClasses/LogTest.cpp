#include "SVClasses/Log.h"

#include <gtest/gtest.h>

TEST(Log, DebugLinesOnlyWhenEnabledWarningsAlways) {
    setDebugEnabled(false);
    testing::internal::CaptureStderr();
    debug("hidden");
    warning("shown");
    warning("File.cpp", 12, "with place");
    setDebugEnabled(true);
    debug("visible");
    debug("File.cpp", 3, "placed");
    setDebugEnabled(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Skyvell warning: shown\n"
                                                      "Skyvell warning (File.cpp:12) : with place\n"
                                                      "Skyvell debug : visible\n"
                                                      "Skyvell debug (File.cpp:3) : placed\n");
}
