/*
 * Drives a started shell with paths that name nothing, then checks the exact prompt texts, the
 * open documents and the recent files. One parameterized suite opens such paths directly; a second
 * fixture puts a missing path among the recent files and runs the first recent-file command with a
 * scripted answer. The last test opens a malformed catalogue twice, with a Qt logging category off
 * and then on, and reads what a temporarily installed message handler collected.
 */
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "support/Fixtures.h"
#include "support/TestRows.h"
#include "views/Resource.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <filesystem>

// A path that names nothing says so in one sentence, opens nothing and stays out of the recent
// files. The fault: "Failed to load DOM from .../pictures.xml. File was not found", an empty
// catalogue of a folder that does not exist, and that path at the top of Recent Files.
namespace {

// The cases are built when the suite is instantiated, before a test has its temporary folder, so
// both strings carry a placeholder that the test body fills in.
struct MissingCase {
    const char* name;
    std::string path;     // "DIR" stands for an existing folder
    std::string expected; // likewise
};

// Replaces the first "DIR" only, so a text may hold it once; a text without it comes back
// unchanged. With dir "/tmp/x", "DIR/sumer" becomes "/tmp/x/sumer".
std::string WithDirectory(std::string text, const std::string& dir) {
    const auto at = text.find("DIR");
    return at == std::string::npos ? text : text.replace(at, 3, dir);
}

class MissingPath : public ::testing::TestWithParam<MissingCase> {
protected:
    void SetUp() override { ASSERT_TRUE(shell.Start()); }

    TempDir dir;
    ShellFixture shell;
};

TEST_P(MissingPath, SaysSoInOneSentenceAndOpensNothing) {
    const MissingCase& c = GetParam();
    const std::string path = WithDirectory(c.path, dir.Path());
    // Emptied first, so that an entry found below can only have been added by this Open.
    shell.App().GetDocManager().GetRecentFiles().Clear();
    EXPECT_EQ(shell.Open(path), nullptr);
    // Comparing the whole list also pins the number of prompts: a second box fails as surely as a
    // wrong text.
    EXPECT_EQ(shell.prompt.Texts(),
              std::vector<std::string>{WithDirectory(c.expected, dir.Path())});
    EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());
    EXPECT_TRUE(shell.App().GetDocManager().GetRecentFiles().GetPaths().empty());
    // Matters for the paths whose parent folder does exist: the failed open must not leave a
    // thumbnail folder there.
    EXPECT_FALSE(fixtures::Exists(WithDirectory("DIR/THUMB100", dir.Path())));
}

// When the folder is missing too, the message names the folder and not the file in it. A trailing
// slash is left out of the message.
INSTANTIATE_TEST_SUITE_P(
    Paths, MissingPath,
    ::testing::Values(MissingCase{"AFolder", "DIR/sumer", "The folder DIR/sumer does not exist."},
                      MissingCase{"AFolderWrittenWithASlash", "DIR/sumer.2024/",
                                  "The folder DIR/sumer.2024 does not exist."},
                      MissingCase{"ACatalogueFile", "DIR/pictures.xml",
                                  "There is no catalogue at DIR/pictures.xml."},
                      MissingCase{"ACatalogueInAFolderThatIsNotThere", "DIR/sumer/pictures.xml",
                                  "The folder DIR/sumer does not exist."},
                      MissingCase{"APicture", "DIR/beach.jpg",
                                  "There is no picture at DIR/beach.jpg."}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

class RecentFileGone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shell.Start());
        auto& recent = shell.App().GetDocManager().GetRecentFiles();
        recent.Clear();
        recent.Add(kept.FilePath());
        // Added last to be first in the list, as the order {gone, kept} in the No test shows; that
        // is why ID_FILE_MRU_FILE1 means this path.
        recent.Add(gone);
    }

    CatalogueOnDisk kept;
    // Built from kept, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string gone = kept.dir.File("card/pictures.xml");
    ShellFixture shell;
};

TEST_F(RecentFileGone, IsOfferedForRemovalAndYesRemovesIt) {
    shell.prompt.QueueAnswer(PromptAnswer::Yes);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_MRU_FILE1));
    EXPECT_EQ(shell.prompt.Texts(),
              std::vector<std::string>{"The folder " + kept.dir.File("card") +
                                       " does not exist.\n\nRemove it from the recent files?"});
    EXPECT_EQ(shell.App().GetDocManager().GetRecentFiles().GetPaths(),
              std::vector<std::string>{kept.FilePath()});
    EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());
}

TEST_F(RecentFileGone, NoKeepsItForACardThatComesBack) {
    shell.prompt.QueueAnswer(PromptAnswer::No);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_MRU_FILE1));
    EXPECT_EQ(shell.App().GetDocManager().GetRecentFiles().GetPaths(),
              (std::vector<std::string>{gone, kept.FilePath()}));
}

// What the Qt log received while a test looked.
class CapturedLog {
public:
    CapturedLog() {
        // The lines are shared by all captures, so each one starts by dropping what an earlier one
        // left.
        s_lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& text) {
                s_lines.push_back(std::string(context.category) + ": " + text.toStdString());
            });
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    static std::string Text() {
        std::string text;
        for (const std::string& line : s_lines)
            text += line + "\n";
        return text;
    }

private:
    // Static because Qt takes a plain function pointer as its handler, and a lambda can only
    // become one if it captures nothing.
    static inline std::vector<std::string> s_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST(Diagnostics, GoToTheVelDiagnosticsCategoryAndAreSilentUnlessTurnedOn) {
    CatalogueOnDisk broken;
    // Neither element is closed, so the file exists but cannot be parsed as XML.
    fixtures::WriteFile(broken.FilePath(), std::string("<Pictures><Picture>"));
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        QLoggingCategory::setFilterRules(on ? "vel.diagnostics.debug=true" : "");
        ShellFixture shell;
        ASSERT_TRUE(shell.Start());
        // Declared after the shell: startup messages are not collected, and the earlier handler is
        // back before the shell is torn down.
        CapturedLog log;
        shell.Open(broken.FilePath());
        if (on) {
            // The handler builds this prefix from the message's category, so finding it shows
            // which category the text came through.
            EXPECT_NE(CapturedLog::Text().find("vel.diagnostics: "), std::string::npos);
            EXPECT_NE(CapturedLog::Text().find("Failed to load DOM from " + broken.FilePath()),
                      std::string::npos)
                << CapturedLog::Text();
        } else {
            EXPECT_EQ(CapturedLog::Text().find("Failed to load DOM"), std::string::npos)
                << CapturedLog::Text();
        }
    }
    // Filter rules hold for the whole process, so the one set in the last pass must not outlive
    // this test.
    QLoggingCategory::setFilterRules("");
}

} // namespace
