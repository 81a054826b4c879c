/*
 * Runs the publish and update commands on an open catalogue and reads index.html back from its
 * folder. The fixture starts the shell and opens the catalogue; the tests then execute commands,
 * save a changed description and compare the page, the check mark and the recorded prompts.
 * Publishing turns the update choice on, and a save rewrites the page only while it is on.
 */
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/gallery/GalleryPage.h"
#include "support/Fixtures.h"
#include "views/Resource.h"

#include <gtest/gtest.h>

// File > Publish Web Page and the per-catalogue choice to keep the page in step on each save.
namespace {

class PublishWebPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shell.Start());
        doc = shell.Open(catalogue.FilePath());
        ASSERT_NE(doc, nullptr);
    }

    std::string Page() const { return fixtures::ReadText(catalogue.dir.File("index.html")); }

    // A failed ASSERT in here returns from this helper only; the calling test goes on.
    void DescribeAndSave(const std::string& text) {
        doc->GetPicture(0)->SetDescription(text);
        doc->SetModifiedFlag(true);
        ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_SAVE));
    }

    // Declared before the shell, so the folder still exists while the shell is being stopped.
    CatalogueOnDisk catalogue;
    ShellFixture shell;
    // Belongs to the running program: after a Restart it dangles, and the pointer that Open
    // returns must be used instead.
    CVelDoc* doc = nullptr;
};

TEST_F(PublishWebPage, PublishingWritesThePageAndKeepsItInStepFromThenOn) {
    EXPECT_TRUE(shell.Enabled(ID_FILE_PUBLISH));
    EXPECT_FALSE(shell.Checked(ID_FILE_UPDATE_WEB_PAGE));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_PUBLISH));
    EXPECT_EQ(GalleryPage::OwnerOf(catalogue.dir.File("index.html")), GalleryPage::Owner::Vel);
    EXPECT_TRUE(shell.Checked(ID_FILE_UPDATE_WEB_PAGE));

    DescribeAndSave("Boats & <nets>");
    // Finding the escaped form shows both that the save rewrote the page and that the description
    // cannot turn into markup.
    EXPECT_NE(Page().find("Boats &amp; &lt;nets&gt;"), std::string::npos) << Page();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(shell.prompt.GetShown().empty()) << shell.prompt.Texts().front();
}

TEST_F(PublishWebPage, WithTheChoiceOffASaveLeavesThePageAsItWas) {
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_PUBLISH));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_UPDATE_WEB_PAGE));
    EXPECT_FALSE(shell.Checked(ID_FILE_UPDATE_WEB_PAGE));
    const std::string published = Page();
    DescribeAndSave("Only in the catalogue");
    EXPECT_EQ(Page(), published);
    // Proves that the save did take place, so the unchanged page is not merely the result of
    // nothing being saved.
    EXPECT_NE(fixtures::ReadText(catalogue.FilePath()).find("Only in the catalogue"),
              std::string::npos);
}

TEST_F(PublishWebPage, TheChoiceBelongsToOneCatalogueAndSurvivesARestart) {
    CatalogueOnDisk other({"x.jpg"});
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_UPDATE_WEB_PAGE));
    EXPECT_TRUE(shell.Checked(ID_FILE_UPDATE_WEB_PAGE));
    ASSERT_NE(shell.Open(other.FilePath()), nullptr);
    EXPECT_FALSE(shell.Checked(ID_FILE_UPDATE_WEB_PAGE));

    ASSERT_TRUE(shell.Restart());
    ASSERT_NE(shell.Open(catalogue.FilePath()), nullptr);
    EXPECT_TRUE(shell.Checked(ID_FILE_UPDATE_WEB_PAGE));
}

TEST_F(PublishWebPage, SomeoneElsesPageIsKeptWhenTheUserSaysNo) {
    fixtures::WriteFile(catalogue.dir.File("index.html"), std::string("<p>my own page</p>"));
    shell.prompt.QueueAnswer(PromptAnswer::No);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_PUBLISH));
    EXPECT_EQ(Page(), "<p>my own page</p>");
    EXPECT_FALSE(shell.Checked(ID_FILE_UPDATE_WEB_PAGE));
    ASSERT_EQ(shell.prompt.GetShown().size(), 1u);

    // Keeping a page in step never replaces someone else's, whatever the choice says.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_UPDATE_WEB_PAGE));
    DescribeAndSave("Still not published");
    EXPECT_EQ(Page(), "<p>my own page</p>");
}

} // namespace
