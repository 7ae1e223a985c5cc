/*
 * Downloads one address into a file, or probes its first bytes, through GDAL's HTTP client.
 * requestOptions turns FetchLimits into client options with the client's own retries off, and
 * fetchToFile runs its own retry loop instead, reopening the file on each try. During a try,
 * writeChunk and progress share a Transfer record that counts bytes, enforces the size limit and
 * watches the cancel flag. Errors come from the result's error buffer or from GDAL's last message,
 * and httpStatus pulls the HTTP status out of that text to choose between not found, a retry and a
 * final failure.
 */
#include "Fetch/HttpFetch.h"

#include <cpl_error.h>
#include <cpl_http.h>
#include <cpl_string.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// State shared by writeChunk and progress for one try: the open file, the bytes written so far,
// the size limit, the cancel flag, and which of the two write-side failures ended it.
struct Transfer {
    std::FILE* file = nullptr;
    std::uint64_t bytes = 0;
    std::uint64_t maxBytes = 0;
    const std::atomic<bool>* cancel = nullptr;
    bool tooLarge = false;
    bool writeFailed = false;
};

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// Called for each arriving chunk; returning 0 aborts the transfer. The limit is checked before
// writing, so with a 64 MiB limit a chunk that would take the total past it is not written, and
// the file stays at or below the limit.
size_t writeChunk(void* buffer, size_t size, size_t count, void* arg) {
    Transfer& t = *static_cast<Transfer*>(arg);
    // Computed in 64 bits so that size times count cannot wrap.
    const std::uint64_t length = std::uint64_t(size) * count;
    if (cancelled(t.cancel)) return 0;
    if (t.bytes + length > t.maxBytes) {
        t.tooLarge = true;
        return 0;  // a short count makes the client stop
    }
    if (std::fwrite(buffer, 1, length, t.file) != length) {
        t.writeFailed = true;
        return 0;
    }
    t.bytes += length;
    return count;
}

// Polled by the client while the transfer runs; returning FALSE aborts it.
int CPL_STDCALL progress(double, const char*, void* arg) {
    return cancelled(static_cast<Transfer*>(arg)->cancel) ? FALSE : TRUE;
}

struct ResultCloser {
    void operator()(CPLHTTPResult* r) const { CPLHTTPDestroyResult(r); }
};

// The HTTP status GDAL's client reports in its error text ("HTTP error code : 404"), or 0.
int httpStatus(const std::string& error) {
    const char* marker = "HTTP error code : ";
    const std::size_t at = error.find(marker);
    // atoi stops at the first non-digit, so "HTTP error code : 503 Service" gives 503; text
    // without the marker gives 0.
    return at == std::string::npos ? 0 : std::atoi(error.c_str() + at + std::strlen(marker));
}

// tooLarge and writeFailed are local faults that a new try would only repeat; 429 (too many
// requests) and any 5xx come from the server and may pass.
bool worthRetrying(int status, const Transfer& transfer, const std::string& error) {
    if (transfer.tooLarge || transfer.writeFailed) return false;
    if (status == 429 || (status >= 500 && status < 600)) return true;
    // A transfer cut before its end (the server closed early) may succeed next time; a
    // time-out or a refused connection would only cost the same again.
    return status == 0 &&
           (error.find("transfer closed") != std::string::npos || error.find("Partial file") != std::string::npos ||
            error.find("Recv failure") != std::string::npos);
}

CPLStringList requestOptions(const FetchLimits& limits, std::uint64_t maxBytes) {
    CPLStringList options;
    options.SetNameValue("TIMEOUT", std::to_string(limits.timeoutSeconds).c_str());
    options.SetNameValue("CONNECTTIMEOUT", std::to_string(limits.connectTimeoutSeconds).c_str());
    options.SetNameValue("LOW_SPEED_TIME", std::to_string(limits.stallSeconds).c_str());
    options.SetNameValue("LOW_SPEED_LIMIT", "1");
    options.SetNameValue("MAX_RETRY", "0");  // retried by the caller, with the file started again
    options.SetNameValue("USERAGENT", (std::string("Skyvell/") + SKYVELL_VERSION).c_str());
    // The client is given the same cap as writeChunk's count.
    options.SetNameValue("MAX_FILE_SIZE", std::to_string(maxBytes).c_str());
    return options;
}

}  // namespace

std::string fetchUserAgent() { return std::string("Skyvell/") + SKYVELL_VERSION; }

HttpOutcome probeUrl(const std::string& url, const FetchLimits& limits) {
    HttpOutcome outcome;
    // The 4096-byte cap bounds the reply even if the server ignores the range and sends the whole
    // file.
    CPLStringList options = requestOptions(limits, 4096);
    options.SetNameValue("HEADERS", "Range: bytes=0-1023");
    CPLPushErrorHandler(CPLQuietErrorHandler);
    std::unique_ptr<CPLHTTPResult, ResultCloser> result(CPLHTTPFetch(url.c_str(), options.List()));
    const std::string lastError = CPLGetLastErrorMsg();
    CPLPopErrorHandler();
    std::string error = result && result->pszErrBuf ? result->pszErrBuf : "";
    // No result at all, or a nonzero nStatus with an empty error buffer, still counts as a
    // failure; GDAL's last message, or "no answer", then becomes the error.
    if (error.empty() && (!result || result->nStatus != 0)) error = lastError.empty() ? "no answer" : lastError;
    outcome.tries = 1;
    if (error.empty()) {
        outcome.ok = true;
        outcome.bytes = result ? static_cast<std::uint64_t>(result->nDataLen) : 0;
        return outcome;
    }
    const int status = httpStatus(error);
    // 404 and 410 mean the file is absent, which callers handle apart from other failures.
    outcome.notFound = status == 404 || status == 410;
    outcome.error = outcome.notFound ? url + " is not on the server (HTTP " + std::to_string(status) + ")"
                                     : url + ": " + (status ? "HTTP " + std::to_string(status) : error);
    return outcome;
}

HttpOutcome fetchToFile(const std::string& url, const std::string& path, const FetchLimits& limits,
                        const std::atomic<bool>* cancel) {
    HttpOutcome outcome;
    const CPLStringList options = requestOptions(limits, limits.maxBytes);

    // retries = 2 with a 1-second delay gives three tries, with waits of 1 second and then 2
    // seconds before the second and third.
    double delay = limits.retryDelaySeconds;
    for (int attempt = 0; attempt <= limits.retries; ++attempt) {
        if (cancelled(cancel)) {
            outcome.cancelled = true;
            outcome.error = "Cancelled";
            return outcome;
        }
        if (attempt > 0) {
            // Slept in short steps so that a cancel is heard.
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(delay);
            while (std::chrono::steady_clock::now() < until && !cancelled(cancel))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            delay *= 2;
        }
        Transfer transfer;
        transfer.maxBytes = limits.maxBytes;
        transfer.cancel = cancel;
        // Reopened with "wb" on each try, so the body of an earlier cut transfer is discarded
        // rather than appended to.
        transfer.file = std::fopen(path.c_str(), "wb");
        if (!transfer.file) {
            outcome.error = "Could not write " + path;
            return outcome;
        }
        // Counted only once the file is open, so tries is the number of requests actually made.
        ++outcome.tries;
        CPLErrorReset();
        CPLPushErrorHandler(CPLQuietErrorHandler);
        std::unique_ptr<CPLHTTPResult, ResultCloser> result(
            CPLHTTPFetchEx(url.c_str(), options.List(), progress, &transfer, writeChunk, &transfer));
        const std::string lastError = CPLGetLastErrorMsg();
        CPLPopErrorHandler();
        // fclose can fail while flushing buffered data, so its result counts as a write failure.
        const bool closed = std::fclose(transfer.file) == 0;
        outcome.bytes = transfer.bytes;
        std::string error = result && result->pszErrBuf ? result->pszErrBuf : "";
        if (error.empty() && (!result || result->nStatus != 0)) error = lastError.empty() ? "no answer" : lastError;
        if (error.empty() && closed && !transfer.writeFailed) {
            outcome.ok = true;
            return outcome;
        }
        // Checked before the other error kinds so that a transfer aborted by the cancel flag is
        // reported as cancelled, not as the client's abort error.
        if (cancelled(cancel)) {
            outcome.cancelled = true;
            outcome.error = "Cancelled";
            return outcome;
        }
        const int status = httpStatus(error);
        // tooLarge is checked before any status because the client's error then follows from
        // writeChunk's refusal; maxBytes >> 20 gives MB, 64 for the default.
        if (transfer.tooLarge) {
            outcome.error = url + " sent more than " + std::to_string(limits.maxBytes >> 20) + " MB: refused";
            return outcome;
        }
        if (transfer.writeFailed || !closed) {
            outcome.error = "Could not write " + path;
            return outcome;
        }
        if (status == 404 || status == 410) {
            outcome.notFound = true;
            outcome.error = url + " is not on the server (HTTP " + std::to_string(status) + ")";
            return outcome;
        }
        outcome.error = url + ": " + (status ? "HTTP " + std::to_string(status) : error);
        // Otherwise the loop goes on; after the last try the most recent error is returned.
        if (!worthRetrying(status, transfer, error)) return outcome;
    }
    return outcome;
}
