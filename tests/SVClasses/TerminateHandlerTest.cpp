#include "SVClasses/TerminateHandler.h"
#include "Toolkit/Exceptions.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <unistd.h>

namespace {

// Ends the process through the handler with `thrown` active; standard output is
// sent to standard error so the death test sees both streams.
template <typename T> void terminateWith(const T& thrown) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    std::set_terminate(my_verbose_terminate_handler);
    try {
        throw thrown;
    } catch (...) {
        std::terminate();
    }
}

TEST(TerminateHandlerDeathTest, ExceptionFamilyIsNamedExplainedAndAlerted) {
    EXPECT_DEATH(terminateWith(IOException("disk gone")), "terminate called after throwing a `IOException'\n"
                                                          "  what\\(\\): disk gone\n"
                                                          "Alert: An unhandeld exception has occured: IOException\n"
                                                          "  disk gone\n");
}

TEST(TerminateHandlerDeathTest, StandardExceptionsToo) {
    EXPECT_DEATH(terminateWith(std::runtime_error("bad state")),
                 "throwing a `std::runtime_error'\n"
                 "  what\\(\\): bad state\n"
                 "Alert: An unhandeld exception has occured: std::runtime_error\n");
}

TEST(TerminateHandlerDeathTest, OtherValuesAreOnlyNamed) {
    EXPECT_DEATH(terminateWith(42), "terminate called after throwing a `int'\n$");
}

TEST(TerminateHandlerDeathTest, NoActiveException) {
    EXPECT_DEATH(
        {
            std::set_terminate(my_verbose_terminate_handler);
            std::terminate();
        },
        "^terminate called without an active exception\n$");
}

}  // namespace
