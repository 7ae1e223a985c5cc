#include "Devices/PtyLink.h"

#include <cerrno>
#include <pty.h>
#include <stdexcept>
#include <sys/select.h>
#include <unistd.h>

PtyLink::PtyLink() {
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    path = name;
    // The slave starts in cooked mode with echo: the program must set what it needs.
}

PtyLink::~PtyLink() { unplug(); }

void PtyLink::unplug() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
    slave = master = -1;
}

void PtyLink::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string PtyLink::receive(std::chrono::milliseconds timeout) {
    std::string got;
    long waitMs = timeout.count();
    for (;;) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(master, &set);
        struct timeval tv {
            waitMs / 1000, (waitMs % 1000) * 1000
        };
        if (select(master + 1, &set, nullptr, nullptr, &tv) <= 0) return got;
        char buf[512];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) return got;
        got.append(buf, static_cast<std::size_t>(n));
        waitMs = 20;
    }
}

bool PtyLink::waitFor(const std::string& text, std::chrono::milliseconds timeout, std::string* got) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string all;
    while (all.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        all += receive(std::chrono::milliseconds(50));
    if (got) *got = all;
    return all.find(text) != std::string::npos;
}

struct termios PtyLink::slaveSettings() const {
    struct termios t {};
    tcgetattr(slave, &t);
    return t;
}
