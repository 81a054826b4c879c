/*
 * Checks that descriptions reach the picture files, both by the menu command and on saving when
 * the setting is on. The fixture opens a catalogue in a running shell; a test changes descriptions
 * in the document, runs menu commands, and reads the captions back from the files on disk.
 */
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "pictures/metadata/PictureMetadata.h"
#include "views/Resource.h"

#include <gtest/gtest.h>

// Image > Write Descriptions into Pictures, and the setting that does it on every save.
namespace {

class WriteDescriptions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shell.Start());
        doc = shell.Open(catalogue.FilePath());
        ASSERT_NE(doc, nullptr);
    }

    // Reads the XMP caption from the file itself, so it shows what was written and not what the
    // document holds in memory.
    std::string CaptionOf(const std::string& name) const {
        return PictureMetadata::ReadCaptions(catalogue.dir.File(name)).xmp;
    }

    // Declared before the shell and therefore destroyed after it, so the catalogue outlives the
    // application using it.
    CatalogueOnDisk catalogue;
    ShellFixture shell;
    CVelDoc* doc = nullptr;
};

TEST_F(WriteDescriptions, TheCommandWritesEveryDescribedPicture) {
    EXPECT_TRUE(shell.Enabled(ID_IMAGE_WRITE_DESCRIPTIONS));
    doc->FindPicture("a")->SetDescription("Boats at the pier");
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_IMAGE_WRITE_DESCRIPTIONS));
    EXPECT_EQ(CaptionOf("a.jpg"), "Boats at the pier");
    // The picture without a description gets no caption.
    EXPECT_EQ(CaptionOf("b.jpg"), "");
    EXPECT_TRUE(shell.prompt.GetShown().empty());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(WriteDescriptions, TheSettingWritesOnEverySaveAndSurvivesARestart) {
    EXPECT_FALSE(shell.Checked(ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE));
    doc->FindPicture("a")->SetDescription("Only in the catalogue");
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_SAVE));
    EXPECT_EQ(CaptionOf("a.jpg"), "");

    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE));
    EXPECT_TRUE(shell.Checked(ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE));
    doc->FindPicture("b")->SetDescription("Saved into the picture");
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_SAVE));
    // This description was set before the setting was turned on, and the earlier save left it out.
    // It is written now, so a save covers more than the latest change.
    EXPECT_EQ(CaptionOf("a.jpg"), "Only in the catalogue");
    EXPECT_EQ(CaptionOf("b.jpg"), "Saved into the picture");

    ASSERT_TRUE(shell.Restart());
    EXPECT_TRUE(shell.Checked(ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE));
    // Turned off again, since the setting is static and stored, and would otherwise outlast this
    // test's shell.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE));
    EXPECT_FALSE(shell.Checked(ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE));
    EXPECT_FALSE(CVelDoc::GetWriteDescriptionsOnSave());
}

} // namespace
