#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Starts a program with an argument list, without a shell, and leaves it running on its own.
// True when it started. Tests put a recorder in its place.
using ProcessLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

ProcessLauncher DetachedProcessLauncher();

// Hands a directory or a web address to the desktop's opener (xdg-open) as a single argument;
// tells the user "CreateProcess failed." when it cannot be started.
bool OpenWithDesktop(const ProcessLauncher& launcher, const QString& target);
