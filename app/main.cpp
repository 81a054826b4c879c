/*
 * Starts the application, passes on the command line without the program name, and runs the event
 * loop only if InitInstance agrees. ExitInstance is called either way.
 */
#include "app/CMainFrame.h"
#include "app/CVelApp.h"
#include "app/GuiServices.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Qt needs this object before any widget exists, and being declared first it is destroyed
    // last.
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vel");
    QApplication::setOrganizationName(CVelApp::kOrganisation);
    QApplication::setDesktopFileName("vel");
    GuiServices services;

    std::vector<std::string> arguments;
    for (int k = 1; k < argc; ++k)
        arguments.emplace_back(argv[k]);

    CVelApp app(CVelApp::Services{MakeVelViewKit()});
    const bool runs = app.InitInstance(arguments);
    services.SetMainWindow(app.GetMainFrame());
    services.SetLinkOpener([launcher = app.GetServices().launcher](const QString& url) {
        OpenWithDesktop(launcher, url, QStringLiteral("in the map viewer"));
    });
    if (!runs)
        return app.ExitInstance();
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
