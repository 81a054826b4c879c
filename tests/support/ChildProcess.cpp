/*
 * Runs a program or a function in a forked child and returns how it ended together with what it
 * printed. Both ways go through Start(), which makes a pipe, forks and applies the limits in the
 * child, while the parent reads in Collect(). The output is read to its end before the child is
 * waited for, because a child that fills the pipe would block if nobody read it.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Failures end the child with _exit(): returning would let it go on as a second copy of the test,
// and exit() would run the parent's exit handlers.
void ApplyLimitsInChild(const ChildProcess::Limits& limits, int outputFd) {
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    ::close(outputFd);
    if (!limits.workingDirectory.empty() && ::chdir(limits.workingDirectory.c_str()) != 0)
        ::_exit(126);
    if (limits.addressSpace != 0) {
        const rlimit limit{limits.addressSpace, limits.addressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(126);
    }
}

// Reads the child's output to its end, killing the child when its time is up.
ChildProcess::Result Collect(pid_t pid, int outputFd, const ChildProcess::Limits& limits) {
    using Clock = std::chrono::steady_clock;
    ChildProcess::Result result;
    std::optional<Clock::time_point> killAt;
    if (limits.killAfter)
        killAt = Clock::now() + *limits.killAfter;
    for (;;) {
        timespec wait{};
        timespec* timeout = nullptr;
        if (killAt) {
            // Never below zero, as ppoll() rejects a negative time. 2.5 s left becomes tv_sec 2
            // and tv_nsec 500000000.
            const auto left = std::max(Clock::duration::zero(), *killAt - Clock::now());
            const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left);
            wait.tv_sec = static_cast<time_t>(nanoseconds.count() / 1'000'000'000);
            wait.tv_nsec = static_cast<long>(nanoseconds.count() % 1'000'000'000);
            timeout = &wait;
        }
        pollfd readable{outputFd, POLLIN, 0};
        const int ready = ::ppoll(&readable, 1, timeout, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            // Reading goes on without a time limit, so what was printed before the kill is kept.
            killAt.reset();
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(outputFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(outputFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

template <typename InChild>
ChildProcess::Result Start(const ChildProcess::Limits& limits, InChild&& inChild) {
    int pipeFds[2];
    // O_CLOEXEC closes these descriptors on exec; the program keeps only the copies on its
    // standard output and error.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        ApplyLimitsInChild(limits, pipeFds[1]);
        // Comes back only if execv() failed.
        inChild();
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's own write end had to be closed first, or the read would never see the end.
    return Collect(pid, pipeFds[0], limits);
}

} // namespace

std::string ChildProcess::Result::Describe() const {
    std::string text =
        exited ? "exit code " + std::to_string(exitCode) : "signal " + std::to_string(signal);
    return text + ", output:\n" + output;
}

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv, const Limits& limits) {
    std::vector<std::string> full;
    if (limits.runAsUid) {
        const std::string id = std::to_string(*limits.runAsUid);
        // setpriv replaces itself with the program, so the process id stays the one to kill and
        // wait for.
        full = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
    }
    full.insert(full.end(), argv.begin(), argv.end());
    // These point into full, which must not change from here on.
    std::vector<char*> pointers;
    for (std::string& argument : full)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return Start(limits, [&] { ::execv(pointers[0], pointers.data()); });
}

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv) {
    return Run(argv, Limits());
}

ChildProcess::Result ChildProcess::RunFunction(const std::function<int()>& work,
                                               const Limits& limits) {
    return Start(limits, [&] {
        const int code = work();
        // Needed because _exit() does not flush, and output to a pipe is buffered.
        std::fflush(nullptr);
        ::_exit(code);
    });
}
