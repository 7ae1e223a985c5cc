#include "Devices/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int POLL_MS = 100;

struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    bool open() { return pipe2(fd, O_CLOEXEC) == 0; }
    void closeEnd(int i) {
        if (fd[i] >= 0) close(fd[i]);
        fd[i] = -1;
    }
};

// Ends the child: a polite request first, then no choice.
int endChild(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ChildProcess::KILL_GRACE_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

ChildProcess::Result ChildProcess::run(const std::vector<std::string>& argv, const std::atomic<bool>& go,
                                       std::size_t maxOutput, const std::function<void(const std::string&)>& onOutput) {
    Result result;
    Pipe out, err;
    if (argv.empty() || !out.open() || !err.open()) {
        result.startError = argv.empty() ? "no program" : std::strerror(errno);
        return result;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.startError = std::strerror(spawned);
        return result;
    }
    result.started = true;
    out.closeEnd(1);
    err.closeEnd(1);

    bool outOpen = true, errOpen = true;
    char buffer[16384];
    while ((outOpen || errOpen) && go && !result.outputTooLarge) {
        pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
        const int n = poll(fds, 2, POLL_MS);
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            bool& open = i == 0 ? outOpen : errOpen;
            if (!open) continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                open = false;
                continue;
            }
            if (i == 0) {
                result.output.append(buffer, static_cast<std::size_t>(got));
                if (result.output.size() > maxOutput)
                    result.outputTooLarge = true;
                else if (onOutput)
                    onOutput(result.output);
            } else if (result.errors.size() < MAX_ERROR_OUTPUT) {
                result.errors.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(got),
                                                                   MAX_ERROR_OUTPUT - result.errors.size()));
            }
        }
    }
    int status = 0;
    if (outOpen || errOpen) {
        // Stopped, or too much output: the child is not waited for.
        result.stopped = !go;
        status = endChild(pid);
    } else {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
