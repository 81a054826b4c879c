#include "app/ProcessLauncher.h"

#include "framework/Prompt.h"

#include <QProcess>

ProcessLauncher DetachedProcessLauncher() {
    return [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

bool OpenWithDesktop(const ProcessLauncher& launcher, const QString& target) {
    // An argument starting with "-" would be read as an option by the opener.
    const bool started =
        !target.isEmpty() && !target.startsWith('-') && launcher && launcher("xdg-open", {target});
    if (!started)
        ShowPrompt("CreateProcess failed.");
    return started;
}
