#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How a program started with ProcessLauncher ended: its exit status, or the signal that ended it
// (0 when it exited). Called on the interface thread, once.
using ProcessEnded = std::function<void(int exitStatus, int signal)>;

// Starts a program with an argument list, without a shell, and leaves it running on its own;
// `ended` hears how it ended (a program still running when Vel quits runs on). nullopt when it
// started, else the errno that kept it from starting. Tests put a recorder in its place.
using ProcessLauncher = std::function<std::optional<int>(
    const QString& program, const QStringList& arguments, ProcessEnded ended)>;

ProcessLauncher DetachedProcessLauncher();

// Hands a directory or a web address to the desktop's opener (xdg-open) as a single argument.
// When it cannot be started, or xdg-open ends in failure, tells the user why: the failure, its %1
// the target ("Could not open in the file manager: %1"), and the reason (xdg-open missing,
// nothing installed that opens it, ...). False when it did not start.
bool OpenWithDesktop(const ProcessLauncher& launcher, const QString& target,
                     const QString& failure);
