/*
 * Starts the program: answers help and version requests on the console, otherwise builds the Qt
 * application, then CVelApp, and runs the event loop. ExitInstance is called whether or not
 * InitInstance succeeds.
 */
#include "app/CMainFrame.h"
#include "app/CVelApp.h"
#include "app/CommandLineInfo.h"
#include "app/GuiServices.h"
#include "app/QtTranslations.h"
#include "framework/Translation.h"
#include "framework/Version.h"
#include "views/QtText.h"

#include <QApplication>

#include <cstdio>

namespace {

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    // Starts at 1 because argv[0] is the program's own name.
    for (int k = 1; k < argc; ++k)
        arguments.emplace_back(argv[k]);
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    InitTranslation();
    // Answered before QApplication exists, so they need no display and open no window.
    const CommandLineInfo asked = CommandLineInfo::Parse(ArgumentsOf(argc, argv));
    if (asked.m_bShowHelp) {
        std::fputs(CommandLineInfo::Usage(), stdout);
        return 0;
    }
    if (asked.m_bShowVersion) {
        std::printf("vel %s\n", VelVersion());
        return 0;
    }

    // QApplication takes argc by reference and removes the options it knows, so argc and argv may
    // be shorter afterwards.
    QApplication application(argc, argv);
    // A QSettings made without arguments finds its store by these names, so they are set before
    // CVelApp is made.
    QApplication::setApplicationName("Vel");
    QApplication::setOrganizationName(CVelApp::kOrganisation);
    QApplication::setDesktopFileName("vel");
    LoadQtTranslations();
    GuiServices services;

    // Read after QApplication took out its own options (-platform, -style ...).
    const std::vector<std::string> arguments = ArgumentsOf(argc, argv);
    CVelApp app(CVelApp::Services{MakeVelViewKit()});
    const bool runs = app.InitInstance(arguments);
    services.SetMainWindow(app.GetMainFrame());
    // The launcher is copied into the handler, which therefore holds no reference to app.
    services.SetLinkOpener([launcher = app.GetServices().launcher](const QString& url) {
        OpenWithDesktop(launcher, url, QTr("Could not open in the map viewer: %1"));
    });
    if (!runs)
        return app.ExitInstance();
    // The event loop's result is the exit code; ExitInstance's own value counts only when the
    // start failed.
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
