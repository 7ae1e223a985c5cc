// Small helpers shared by every test executable.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// A fresh, empty folder under the system's temporary folder, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return dir; }
    // Path of a file inside the folder, as a string ready for the core's APIs.
    std::string file(const std::string& name) const { return (dir / name).string(); }

  private:
    std::filesystem::path dir;
};

// Real-world sample files beside the project ("" when that folder is absent).
std::filesystem::path sharedData(const std::string& relative);
// Fixtures the project keeps under tests/data.
std::filesystem::path testData(const std::string& relative);
// Fixtures the demo generator writes at build time (DEMs/DemoValley.hdr and .dem,
// Flights/DemoFlight.igc, Waypoints/DemoWaypoints.gpx), known to src/Tools/skyvell-demo.
std::filesystem::path generatedFixture(const std::string& relative);

std::string readFile(const std::filesystem::path& path);

// Runs a shell command and collects its standard output; returns the exit status, or -1
// when the command could not start or did not exit normally (killed by a signal).
int runCommand(const std::string& command, std::string* output = nullptr);
void writeFile(const std::filesystem::path& path, const std::string& contents);

// Makes a FIFO (named pipe) at path; throws std::runtime_error when it cannot.
void makeFifo(const std::filesystem::path& path);
// Lets a reader that waits on the FIFO at path go on: opens it for writing and closes it
// at once, so the reader sees an empty file. Does nothing when no reader is waiting.
void releaseFifo(const std::filesystem::path& path);

// A guard against hangs, not a timing check (keep the limit generous): runs `call` on
// its own thread and waits for it up to `limit`. Returns true when it returned in time
// (its exception, if any, is rethrown here). Otherwise runs `release` (e.g. releaseFifo
// on the FIFOs the call may wait on) so that the thread can end, and returns false.
bool returnsWithin(std::chrono::seconds limit, const std::function<void()>& call, const std::function<void()>& release);
// Deadline of the hang guards above: long enough for a sanitizer build on a busy machine.
constexpr std::chrono::seconds HANG_GUARD{60};

// Why files cannot be checked against the GPX 1.1 schema on this machine (xmllint
// or the schema beside the project missing), or "" when they can.
std::string gpxSchemaUnavailable();
// xmllint's report on a GPX file checked against the GPX 1.1 schema, or "" when
// the file is valid. Call only when gpxSchemaUnavailable() is "".
std::string gpxSchemaErrors(const std::filesystem::path& file);
// The same for GPX text held in memory.
std::string gpxSchemaErrorsOfText(const std::string& text);

// The message of the exception of type E that `call` throws, or "<no exception>"
// when it returns normally (other exception types pass through).
template <typename E, typename F> std::string thrownMessage(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return "<no exception>";
}

}  // namespace testsupport

// Checks that a GPX file (EXPECT_VALID_GPX_FILE) or text (EXPECT_VALID_GPX_TEXT)
// is valid GPX 1.1; skips the rest of the test with the reason when it cannot.
#define EXPECT_VALID_GPX_FILE(path) SKYVELL_EXPECT_VALID_GPX(testsupport::gpxSchemaErrors(path))
#define EXPECT_VALID_GPX_TEXT(text) SKYVELL_EXPECT_VALID_GPX(testsupport::gpxSchemaErrorsOfText(text))
#define SKYVELL_EXPECT_VALID_GPX(errors)                                                                               \
    do {                                                                                                               \
        const std::string unavailable_ = testsupport::gpxSchemaUnavailable();                                          \
        if (!unavailable_.empty()) GTEST_SKIP() << unavailable_;                                                       \
        EXPECT_EQ(errors, "");                                                                                         \
    } while (0)

// Skips the current test when a sample file beside the project is missing.
#define SKIP_IF_MISSING(p)                                                                                             \
    do {                                                                                                               \
        if (!std::filesystem::exists(p)) GTEST_SKIP() << "sample missing: " << (p);                                    \
    } while (0)
