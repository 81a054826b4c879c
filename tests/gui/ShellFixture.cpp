/*
 * Runs the whole application inside a test, with scripted answers to its file questions and a
 * launcher that records. Start builds the services and the application, Open and the menu readers
 * need it started, and Stop takes it down. Open and Stop finish with ProcessEvents, so that
 * deferred work is done before the test looks.
 */
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

std::optional<std::string> ScriptedFileDialogs::GetOpenFileName(const std::string& filters) {
    filtersAsked.push_back(filters);
    // The exchange takes the answer out, so it serves one question and the next is cancelled
    // unless the test sets another.
    return std::exchange(answer, std::nullopt);
}

std::optional<std::string> ScriptedDirectoryChooser::ChooseDirectory() {
    ++asked;
    return std::exchange(answer, std::nullopt);
}

CatalogueOnDisk::CatalogueOnDisk(const std::vector<std::string>& fileNames) {
    for (const std::string& name : fileNames)
        fixtures::WriteJpeg(dir.File(name), 48, 32);
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    // The order matters: the scan needs the directory and the JPEG files in place, and the save
    // writes what it found.
    doc.ScanDirectory();
    doc.SaveCatalogue(doc.GetCatalogueFilePath());
}

ShellFixture::ShellFixture() {
    // Done here and not in Start, so that Restart finds what the previous run stored.
    ClearSettings();
}

ShellFixture::~ShellFixture() {
    Stop();
}

void ShellFixture::ClearSettings() {
    QSettings settings(CVelApp::kOrganisation, CVelApp::kApplication);
    settings.clear();
    settings.sync();
}

bool ShellFixture::Start(const std::vector<std::string>& arguments) {
    CVelApp::Services services;
    services.views = MakeVelViewKit();
    services.launcher = [this](const QString& program, const QStringList& args,
                               ProcessEnded ended) -> std::optional<int> {
        // Recorded even when launchRefusal turns the attempt down, so a test can see what was
        // tried.
        launched.push_back({program, args, std::move(ended)});
        return launchRefusal;
    };
    services.fileDialogs = &fileDialogs;
    m_pApp = std::make_unique<CVelApp>(std::move(services));
    return m_pApp->InitInstance(arguments);
}

bool ShellFixture::Restart(const std::vector<std::string>& arguments) {
    Stop();
    return Start(arguments);
}

void ShellFixture::Stop() {
    // Lets the destructor follow an explicit Stop, or a fixture that was never started.
    if (!m_pApp)
        return;
    m_pApp->ExitInstance();
    m_pApp.reset();
    ProcessEvents();
}

CVelDoc* ShellFixture::Open(const std::string& path) {
    auto* document = dynamic_cast<CVelDoc*>(m_pApp->OpenDocumentFile(path));
    ProcessEvents();
    return document;
}

std::vector<std::string> ShellFixture::MenuTitles() {
    std::vector<std::string> titles;
    for (QAction* action : Frame().menuBar()->actions())
        titles.push_back(action->text().toStdString());
    return titles;
}

std::vector<std::string> ShellFixture::MenuItems(const std::string& title) {
    std::vector<std::string> items;
    for (QAction* popup : Frame().menuBar()->actions()) {
        if (popup->text().toStdString() != title || !popup->menu())
            continue;
        for (QAction* action : popup->menu()->actions()) {
            if (!action->isVisible())
                continue;
            items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        }
    }
    return items;
}

void ProcessEvents() {
    // Handling events can queue new ones, so a fixed three passes are made. Deferred deletions are
    // sent explicitly because processEvents alone does not run them outside an event loop.
    for (int k = 0; k < 3; ++k) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}
