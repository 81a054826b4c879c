#include "app/ProcessLauncher.h"

#include "framework/Prompt.h"
#include "views/QtText.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Tells the interface thread when the child ends, through a descriptor that becomes readable
// then (pidfd), so nothing polls and nothing blocks; the child is reaped there.
void WatchChild(pid_t pid, ProcessEnded ended) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // No way to watch it: it is still reaped, without a word about how it ended.
        ::waitpid(pid, nullptr, WNOHANG);
        return;
    }
    auto* notifier =
        new QSocketNotifier(pidfd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, pidfd, pid, ended = std::move(ended)] {
                         int status = 0;
                         const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
                         if (reaped == 0)
                             return;
                         notifier->setEnabled(false);
                         ::close(pidfd);
                         notifier->deleteLater();
                         if (reaped == pid && ended)
                             ended(WIFEXITED(status) ? WEXITSTATUS(status) : 0,
                                   WIFSIGNALED(status) ? WTERMSIG(status) : 0);
                     });
}

// xdg-open's own exit statuses, in words.
std::string WhyEnded(int exitStatus, int signal) {
    if (signal != 0)
        return Fill(Tr("xdg-open was stopped by signal %1."), std::to_string(signal));
    switch (exitStatus) {
    case 1:
        return Tr("xdg-open did not understand what it was given.");
    case 2:
        return Tr("It does not exist.");
    case 3:
        return Tr("No program that can open it is installed.");
    case 4:
        return Tr("The program that should open it failed.");
    default:
        return Fill(Tr("xdg-open ended with status %1."), std::to_string(exitStatus));
    }
}

std::string WhyNotStarted(int code) {
    if (code == ENOENT)
        return Tr("xdg-open is not installed (the xdg-utils package has it).");
    return std::string(std::strerror(code)) + ".";
}

void TellFailure(const QString& target, const QString& failure, const std::string& why) {
    ShowPrompt(ToStdString(failure.arg(target)) + "\n\n" + why);
}

} // namespace

ProcessLauncher DetachedProcessLauncher() {
    return [](const QString& program, const QStringList& arguments,
              ProcessEnded ended) -> std::optional<int> {
        std::vector<std::string> words{ToStdString(program)};
        for (const QString& argument : arguments)
            words.push_back(ToStdString(argument));
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // Searched for on PATH; a program that is not there fails here, with ENOENT.
        const int code = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (code != 0)
            return code;
        WatchChild(pid, std::move(ended));
        return std::nullopt;
    };
}

bool OpenWithDesktop(const ProcessLauncher& launcher, const QString& target,
                     const QString& failure) {
    // An argument starting with "-" would be read as an option by the opener.
    if (target.isEmpty() || target.startsWith('-')) {
        TellFailure(target, failure, Tr("xdg-open cannot be given that."));
        return false;
    }
    if (!launcher) {
        TellFailure(target, failure, WhyNotStarted(ENOENT));
        return false;
    }
    const std::optional<int> refused =
        launcher("xdg-open", {target}, [target, failure](int exitStatus, int signal) {
            if (exitStatus != 0 || signal != 0)
                TellFailure(target, failure, WhyEnded(exitStatus, signal));
        });
    if (refused)
        TellFailure(target, failure, WhyNotStarted(*refused));
    return !refused;
}
