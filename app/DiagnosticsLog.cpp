#include "app/DiagnosticsLog.h"

#include "catalogue/DebugLog.h"

#include <QString>

Q_LOGGING_CATEGORY(lcDiagnostics, "vel.diagnostics", QtInfoMsg)

void DiagnosticsLog::Install() {
    debuglog::SetSink([](std::string_view line) {
        // Each line of a diagnostic on its own, the category adding its own line end.
        for (const QString& part :
             QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
                 .split('\n', Qt::SkipEmptyParts))
            qCDebug(lcDiagnostics).noquote() << part;
    });
}

void DiagnosticsLog::Uninstall() {
    debuglog::SetSink({});
}
