#pragma once

#include <QLoggingCategory>

// The "vel.diagnostics" logging category, where vel sends the core's diagnostic lines (DebugLog:
// a failed XML or file call, "DOM saved to: ..."). Silent unless turned on, as any Qt category:
// QT_LOGGING_RULES="vel.diagnostics.debug=true" vel
Q_DECLARE_LOGGING_CATEGORY(lcDiagnostics)

class DiagnosticsLog {
public:
    // From now on DebugLog writes to the category instead of standard output.
    static void Install();
    // Back to the core's default.
    static void Uninstall();
};
