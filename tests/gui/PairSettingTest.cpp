// View > RAW and JPEG as One Picture: on by default, kept between runs, and followed by the
// catalogues opened after it changed.
#include "ShellFixture.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/CompanionFiles.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/RawFixtures.h"
#include "views/Resource.h"

#include <gtest/gtest.h>

namespace {

TEST(PairSetting, ARawAndItsJpegAreOnePictureUntilTheSettingIsOff) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    EXPECT_TRUE(shell.Checked(ID_VIEW_PAIR_RAW));
    CatalogueOnDisk paired({"IMG_1234.JPG"});
    // Written after the fixture has saved a catalogue for the JPEG alone, so the pairing seen
    // below comes about when the catalogue is opened.
    fixtures::WriteFile(paired.dir.File("IMG_1234.DNG"), fixtures::MakeDng());
    CVelDoc* doc = shell.Open(paired.FilePath());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetPictures().size(), 1u);
    EXPECT_EQ(doc->GetPictures()[0]->GetCompanionName(), "IMG_1234.DNG");

    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_PAIR_RAW));
    EXPECT_FALSE(shell.Checked(ID_VIEW_PAIR_RAW));
    // Replaces the application, so doc must not be used again until the next Open assigns it.
    ASSERT_TRUE(shell.Restart());
    EXPECT_FALSE(shell.Checked(ID_VIEW_PAIR_RAW));
    CatalogueOnDisk apart({"IMG_1234.JPG"});
    fixtures::WriteFile(apart.dir.File("IMG_1234.DNG"), fixtures::MakeDng());
    doc = shell.Open(apart.FilePath());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPictures().size(), 2u);
    // The command toggles, so this second run turns pairing back on. GetPairRaw is asked without
    // going through the shell, and it is left at its default for tests that follow in the same
    // process.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_PAIR_RAW));
    EXPECT_TRUE(CompanionFiles::GetPairRaw());
}

} // namespace
