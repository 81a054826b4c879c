#pragma once

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVelApp.h"
#include "app/IFileDialogs.h"
#include "catalogue/questions/IDirectoryChooser.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CVelDoc;

// Answers File Open with a queued path (cancels when none is queued).
class ScriptedFileDialogs : public IFileDialogs {
public:
    std::optional<std::string> GetOpenFileName(const std::string& filters) override;

    std::optional<std::string> answer;
    std::vector<std::string> filtersAsked;
};

// Answers File New's folder question with a queued directory (cancels when none is queued).
class ScriptedDirectoryChooser : public IDirectoryChooser {
public:
    ScriptedDirectoryChooser() { SetDirectoryChooser(this); }
    ~ScriptedDirectoryChooser() override { SetDirectoryChooser(nullptr); }
    std::optional<std::string> ChooseDirectory() override;

    std::optional<std::string> answer;
    int asked = 0;
};

// A directory of small JPEG files with a pictures.xml written for them.
struct CatalogueOnDisk {
    explicit CatalogueOnDisk(const std::vector<std::string>& fileNames = {"a.jpg", "b.jpg",
                                                                          "c.jpg"});
    std::string FilePath() const { return dir.File("pictures.xml"); }

    TempDir dir;
};

// The whole shell as the program runs it, with the real views, on settings that start empty,
// with prompts recorded and every started program recorded instead of run.
class ShellFixture {
public:
    struct Launch {
        QString program;
        QStringList arguments;
        // Ends the program as a test likes.
        ProcessEnded ended;
    };

    ShellFixture();
    ~ShellFixture();

    // Clears the settings; each test starts as on a first run.
    static void ClearSettings();

    bool Start(const std::vector<std::string>& arguments = {});
    // Ends the program as it ends at exit (bar layout, then settings) and starts a new one on
    // the same settings.
    bool Restart(const std::vector<std::string>& arguments = {});
    void Stop();

    CVelApp& App() { return *m_pApp; }
    CMainFrame& Frame() { return *m_pApp->GetMainFrame(); }
    CVelDoc* Open(const std::string& path);
    CChildFrame* Active() { return Frame().MDIGetActive(); }
    // What the command's action shows now, with no event processed in between.
    bool Enabled(int id) { return Frame().GetAction(id)->isEnabled(); }
    bool Checked(int id) { return Frame().GetAction(id)->isChecked(); }
    // The titles of the menu bar's pop-ups, and of one pop-up's items ("-" for a separator,
    // hidden items left out).
    std::vector<std::string> MenuTitles();
    std::vector<std::string> MenuItems(const std::string& title);

    RecordingPrompt prompt;
    ScriptedFileDialogs fileDialogs;
    ScriptedDirectoryChooser chooser;
    std::vector<Launch> launched;
    // What the launcher answers: nullopt, started; else the errno that kept it from starting.
    std::optional<int> launchRefusal;

private:
    std::unique_ptr<CVelApp> m_pApp;
};

// The opening of most shell tests: the program started without arguments, on empty settings.
// Each suite of such tests is a class of its own deriving from this one.
class StartedShell : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shell.Start()); }

    ShellFixture shell;
};

// Runs deferred deletions and queued calls, as the event loop would between two user actions.
void ProcessEvents();
