/*
 * Helpers for tests: throwaway temporary folders, paths under data roots fixed at build time,
 * shell commands run through popen, and GPX 1.1 checks with xmllint. gpxSchemaErrorsOfText writes
 * text into a TempDir and then checks that file. FIFO helpers pair with returnsWithin, whose
 * release callback can call releaseFifo so a blocked reader returns.
 */
#include "support/TestSupport.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir() {
    // The process id separates concurrent test processes, and the static atomic counter separates
    // objects within one process, even across threads. For example, the second TempDir in process
    // 4321 becomes skyvell-test-4321-1.
    static std::atomic<int> counter{0};
    dir = std::filesystem::temp_directory_path() /
          ("skyvell-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Clears any folder left by an earlier process with the same id, so the folder starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::filesystem::path sharedData(const std::string& relative) {
    return std::filesystem::path(SKYVELL_SHARED_DATA) / relative;
}

std::filesystem::path testData(const std::string& relative) {
    return std::filesystem::path(SKYVELL_TEST_DATA) / relative;
}

std::filesystem::path generatedFixture(const std::string& relative) {
    return std::filesystem::path(SKYVELL_FIXTURES) / relative;
}

int runCommand(const std::string& command, std::string* output) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

std::filesystem::path gpxSchema() { return sharedData("schema/gpx-1.1.xsd"); }

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Each single quote becomes '\'' (close, escaped quote, reopen), so "it's" becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string gpxSchemaUnavailable() {
    if (runCommand("xmllint --version > /dev/null 2>&1") != 0) return "xmllint not installed (package libxml2-utils)";
    if (!std::filesystem::exists(gpxSchema())) return "GPX schema missing: " + gpxSchema().string();
    return "";
}

std::string gpxSchemaErrors(const std::filesystem::path& file) {
    // --nonet: the check never leaves this machine.
    std::string report;
    const int status = runCommand("xmllint --noout --nonet --schema " + shellQuoted(gpxSchema().string()) + " " +
                                      shellQuoted(file.string()) + " 2>&1",
                                  &report);
    // A failing run with an empty report still returns a non-empty message, so failure never reads
    // as valid.
    return status == 0 ? "" : report.empty() ? "xmllint failed with status " + std::to_string(status) : report;
}

std::string gpxSchemaErrorsOfText(const std::string& text) {
    // The file exists only for this call; the folder is removed on return.
    TempDir dir;
    const std::filesystem::path file = dir.path() / "checked.gpx";
    writeFile(file, text);
    return gpxSchemaErrors(file);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out << contents;
}

void makeFifo(const std::filesystem::path& path) {
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make FIFO " + path.string() + ": " + std::strerror(errno));
}

void releaseFifo(const std::filesystem::path& path) {
    // Without a waiting reader a non-blocking open for writing fails (ENXIO): nothing to do.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

bool returnsWithin(std::chrono::seconds limit, const std::function<void()>& call,
                   const std::function<void()>& release) {
    // std::launch::async forces a new thread, so a hanging call cannot block the caller.
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(limit) == std::future_status::ready) {
        // get() rethrows any exception the call threw.
        done.get();
        return true;
    }
    // The future's destructor waits for the thread: keep releasing until it ends.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (release) release();
    // An exception from a call that finished late is dropped; the result is false either way.
    try {
        done.get();
    } catch (...) {
    }
    return false;
}

}  // namespace testsupport
