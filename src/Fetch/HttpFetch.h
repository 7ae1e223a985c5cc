// One HTTP or HTTPS download into a file through GDAL's HTTP client, bounded in time,
// retries, redirects and size, and stopped by a cancel flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct FetchLimits {
    int timeoutSeconds = 120;                          // a whole transfer
    int connectTimeoutSeconds = 15;                    // reaching the server
    int stallSeconds = 20;                             // no byte at all for this long ends a transfer
    int retries = 2;                                   // further tries after a server error or a cut transfer
    double retryDelaySeconds = 1.0;                    // before the first retry, doubled for each next one
    std::uint64_t maxBytes = std::uint64_t(64) << 20;  // a reply past this is refused
    // Redirects: GDAL's client follows at most 10 and then fails the transfer.
};

// "Skyvell/<version>", sent with every request.
std::string fetchUserAgent();

struct HttpOutcome {
    bool ok = false;
    bool notFound = false;    // the server answered 404 or 410: the tile does not exist there
    bool cancelled = false;   // the cancel flag stopped it
    std::uint64_t bytes = 0;  // body bytes received by the last try
    int tries = 0;
    std::string error;  // why it failed, in a sentence naming the address
};

// Downloads url into path (created or truncated; left behind on failure for the caller to
// remove). cancel, when given, is polled between tries and while bytes arrive; a server
// that sends nothing at all is left at the stall limit, and the transfer then ends as
// cancelled.
HttpOutcome fetchToFile(const std::string& url, const std::string& path, const FetchLimits& limits,
                        const std::atomic<bool>* cancel = nullptr);

// Asks for the first bytes of url only, to tell why a reader could not open it: whether it
// is there at all (notFound), or the server's fault.
HttpOutcome probeUrl(const std::string& url, const FetchLimits& limits);
