/*
 * Checks how a directory named by the user becomes one open catalogue. ResolveDirectory and
 * DirectoryHolding settle how a path is spelled, and OpenDirectory then reads the pictures.xml it
 * finds there or scans the directory into an unsaved catalogue. The tests share a manager holding
 * the open documents, a prompt that records what the user would be told, and a temporary directory
 * that starts with one picture, a.jpg, and no catalogue file.
 */
#include "catalogue/storage/CatalogueOpener.h"
#include "catalogue/CVelDoc.h"
#include "framework/CDocManager.h"
#include "framework/PathNames.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// A document manager that opens catalogues as velcat's does: no windows, every file a catalogue.
class CatalogueOpenerTest : public testing::Test {
protected:
    CatalogueOpenerTest() {
        manager.AddDocTemplate(std::make_unique<CDocTemplate>(
            1, CDocTemplate::Strings{"Vel", "Vel", "Catalogue Files (*.xml)", ".xml", "", ""},
            [] { return std::make_unique<CVelDoc>(); }, [](CDocument&) { return true; }));
        manager.SetActivateDocument(
            [this](CDocument& document) { activated.push_back(&document); });
        fixtures::WriteJpeg(dir.File("a.jpg"), 16, 12);
    }
    // activated is declared after manager and so is destroyed before it. Closing the documents
    // here means that a callback run while closing still finds the vector alive.
    ~CatalogueOpenerTest() override { manager.CloseAllDocuments(); }

    TempDir dir;
    RecordingPrompt prompt;
    CDocManager manager;
    std::vector<CDocument*> activated;
};

TEST_F(CatalogueOpenerTest, ResolvesOnlyDirectoriesToOneSpelling) {
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_directory_symlink(dir.File("sub"), dir.File("link"));
    EXPECT_EQ(CatalogueOpener::ResolveDirectory(dir.Path() + "/sub//"), dir.File("sub"));
    EXPECT_EQ(CatalogueOpener::ResolveDirectory(dir.Path() + "/sub/../sub/."), dir.File("sub"));
    // The link is followed to decide, and kept in the path as the user wrote it.
    EXPECT_EQ(CatalogueOpener::ResolveDirectory(dir.File("link")), dir.File("link"));
    // The root keeps its slash, although "/sub//" above loses the ones at its end.
    EXPECT_EQ(CatalogueOpener::ResolveDirectory("/"), "/");
    EXPECT_EQ(CatalogueOpener::ResolveDirectory(dir.File("a.jpg")), std::nullopt);
    EXPECT_EQ(CatalogueOpener::ResolveDirectory(dir.File("missing")), std::nullopt);
    EXPECT_EQ(CatalogueOpener::ResolveDirectory(""), std::nullopt);

    const std::string workingDirectory = std::filesystem::current_path().string();
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked. The relative "sub/" has to come back as an absolute path.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    const auto relative = CatalogueOpener::ResolveDirectory("sub/");
    ASSERT_EQ(::chdir(workingDirectory.c_str()), 0);
    EXPECT_EQ(relative, dir.File("sub"));
}

TEST_F(CatalogueOpenerTest, TheDirectoryHoldingAFileIsAsWritten) {
    // A bare name gives "." and a file in the root gives "/", so the result is not empty in either
    // case.
    EXPECT_EQ(CatalogueOpener::DirectoryHolding("a.jpg"), ".");
    EXPECT_EQ(CatalogueOpener::DirectoryHolding("/a.jpg"), "/");
    EXPECT_EQ(CatalogueOpener::DirectoryHolding("photos/2024/a.jpg"), "photos/2024");
    EXPECT_EQ(CatalogueOpener::DirectoryHolding("/photos/a.jpg"), "/photos");
}

TEST_F(CatalogueOpenerTest, ADirectoryWithoutACatalogueFileBecomesOneNewCatalogue) {
    CVelDoc* first = CatalogueOpener::OpenDirectory(manager, dir.Path());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetPathName().empty());
    EXPECT_EQ(first->GetDirectory(), dir.Path());
    ASSERT_EQ(first->GetPictureCount(), 1);
    EXPECT_EQ(first->FindImage("a.jpg"), first->GetPicture(0));
    EXPECT_FALSE(fixtures::Exists(dir.File("pictures.xml")));
    // Asking again brings the same catalogue forward instead of scanning a second one.
    EXPECT_EQ(CatalogueOpener::OpenDirectory(manager, dir.Path()), first);
    EXPECT_EQ(manager.GetDocuments().size(), 1u);
    // One entry after two calls: the first call opened the document, and only the second activated
    // it.
    EXPECT_EQ(activated, std::vector<CDocument*>{first});
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(CatalogueOpenerTest, ADirectoryWithACatalogueFileOpensThatFile) {
    CVelDoc* made = CatalogueOpener::OpenDirectory(manager, dir.Path());
    ASSERT_NE(made, nullptr);
    made->GetPicture(0)->SetDescription("kept");
    ASSERT_TRUE(made->DoSave(JoinPath(dir.Path(), CVelDoc::kCatalogueFileName)));
    // With the document closed, the next OpenDirectory cannot bring it forward and has to go by
    // the file.
    manager.CloseAllDocuments();

    CVelDoc* opened = CatalogueOpener::OpenDirectory(manager, dir.Path());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetPathName(), dir.File("pictures.xml"));
    EXPECT_TRUE(opened->WasCatalogueFileRead());
    EXPECT_EQ(opened->FindImage("a.jpg")->GetDescription(), "kept");
}

TEST_F(CatalogueOpenerTest, AnUnreadableCatalogueFileIsOpenedSoTheUserHearsWhy) {
    fixtures::WriteFile(dir.File("pictures.xml"), std::string("<Pictures><Picture>"));
    CVelDoc* opened = CatalogueOpener::OpenDirectory(manager, dir.Path());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetPathName(), dir.File("pictures.xml"));
    EXPECT_FALSE(opened->WasCatalogueFileRead());
    EXPECT_FALSE(prompt.Texts().empty());
    // Opening must leave the damaged file as it was, byte for byte.
    EXPECT_EQ(fixtures::ReadText(dir.File("pictures.xml")), "<Pictures><Picture>");
}

} // namespace
