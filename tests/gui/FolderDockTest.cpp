/*
 * Drives the folder tree and the search dialog inside a running shell and checks what they list,
 * open and remember. SetUp builds the folders, saves one catalogue and stores the root in the
 * settings, all before the shell starts, so the tree has its root from the beginning. Tests click
 * by emitting the widgets' own signals, then read item texts, the dock's selection and the open
 * documents.
 */
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "support/Fixtures.h"
#include "views/FindInFoldersDialog.h"
#include "views/FolderDock.h"
#include "views/Resource.h"

#include <QListWidget>
#include <QSettings>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// View > Folders and Edit > Find in Folders over a small archive: archive/2024/harbour holds a
// catalogue named "Harbour" (boat.jpg "Fishing boat at dawn", net.jpg), archive/2024/alps
// pictures without a catalogue, archive/.hidden is hidden, and archive/2024/loop links back up.
namespace {

// Keeps the tree's order, so comparing the result also checks the sorting.
std::vector<std::string> ChildTexts(QTreeWidgetItem* item) {
    std::vector<std::string> texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.push_back(item->child(i)->text(0).toStdString());
    return texts;
}

// Compares the whole shown text, so a folder with a named catalogue needs its suffix too. Looks at
// direct children only and gives null when none matches.
QTreeWidgetItem* Child(QTreeWidgetItem* item, const std::string& text) {
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0).toStdString() == text)
            return item->child(i);
    }
    return nullptr;
}

class FolderDockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Parents stand before their children, because mkdir creates one level at a time.
        for (const char* folder : {"archive", "archive/2024", "archive/2024/harbour",
                                   "archive/2024/alps", "archive/.hidden", "elsewhere"})
            ASSERT_EQ(::mkdir(dir.File(folder).c_str(), 0755), 0);
        fixtures::WriteJpeg(File("2024/harbour/boat.jpg"), 48, 32);
        fixtures::WriteJpeg(File("2024/harbour/net.jpg"), 48, 32);
        fixtures::WriteJpeg(File("2024/alps/peak.jpg"), 48, 32);
        // ".." is resolved from the link's own folder, archive/2024, so loop leads to archive, and
        // following it would never end.
        ASSERT_EQ(::symlink("..", File("2024/loop").c_str()), 0);
        CVelDoc doc;
        doc.SetDirectory(File("2024/harbour"));
        doc.ScanDirectory();
        doc.SetName("Harbour");
        // Slot 0 has to be boat.jpg, because the search test expects that file for this
        // description.
        doc.GetPicture(0)->SetDescription("Fishing boat at dawn");
        ASSERT_EQ(doc.SaveCatalogue(doc.GetCatalogueFilePath()), 0);

        // The unnamed QSettings is destroyed at the end of the statement, which writes the value
        // out before Start.
        QSettings(CVelApp::kOrganisation, CVelApp::kApplication)
            .setValue("Folders/Roots", QStringList{QString::fromStdString(Root())});
        ASSERT_TRUE(shell.Start());
    }

    std::string Root() const { return dir.File("archive"); }
    std::string File(const std::string& name) const { return dir.File("archive/" + name); }
    FolderDock& Dock() { return shell.Frame().GetFolderDock(); }
    QTreeWidgetItem* Top() { return Dock().GetTree()->topLevelItem(0); }
    // Expands both levels on the way, so that children filled in on expansion exist when a test
    // looks for them. Null if 2024 is not listed.
    QTreeWidgetItem* Year() {
        Top()->setExpanded(true);
        QTreeWidgetItem* year = Child(Top(), "2024");
        if (year)
            year->setExpanded(true);
        return year;
    }
    void Click(QTreeWidgetItem* item) { emit Dock().GetTree()->itemClicked(item, 0); }

    // Declared before shell and therefore destroyed after it, so the folders outlast the
    // application that uses them.
    TempDir dir;
    ShellFixture shell;
};

TEST_F(FolderDockTest, ShowsFoldersMarksCataloguesAndLeavesOutWhatIsNoFolderOfPictures) {
    ASSERT_EQ(Dock().GetTree()->topLevelItemCount(), 1);
    EXPECT_EQ(Top()->text(0).toStdString(), Root());
    Top()->setExpanded(true);
    EXPECT_EQ(ChildTexts(Top()), std::vector<std::string>{"2024"});
    QTreeWidgetItem* year = Year();
    ASSERT_NE(year, nullptr);
    // The link back up to the archive is not shown inside it, and THUMB100/THUMB400 never.
    EXPECT_EQ(ChildTexts(year), (std::vector<std::string>{"alps", "harbour \u2014 Harbour"}));
    EXPECT_TRUE(Child(year, "harbour \u2014 Harbour")->font(0).bold());
    EXPECT_FALSE(Child(year, "alps")->font(0).bold());
    // alps holds peak.jpg but no folder; pictures do not become tree items.
    EXPECT_EQ(Child(year, "alps")->childCount(), 0);
}

TEST_F(FolderDockTest, AClickOpensTheCatalogueOnceAndTheActiveCatalogueIsSelected) {
    QTreeWidgetItem* year = Year();
    Click(Child(year, "harbour \u2014 Harbour"));
    ASSERT_EQ(shell.App().GetDocManager().GetDocuments().size(), 1u);
    auto* harbour = dynamic_cast<CVelDoc*>(shell.Frame().GetActiveDocument());
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(harbour->GetName(), "Harbour");
    Click(Child(year, "harbour \u2014 Harbour"));
    EXPECT_EQ(shell.App().GetDocManager().GetDocuments().size(), 1u);

    // A folder of folders only opens in the tree.
    Click(year);
    EXPECT_EQ(shell.App().GetDocManager().GetDocuments().size(), 1u);

    Click(Child(year, "alps"));
    EXPECT_EQ(shell.App().GetDocManager().GetDocuments().size(), 2u);
    EXPECT_EQ(Dock().GetSelectedFolder(), File("2024/alps"));
    // Activates the window without touching the tree, so the selection has to follow from alps
    // back to harbour by itself.
    shell.Frame().ActivateFrame(shell.Frame().GetFrames(*harbour).front());
    EXPECT_EQ(Dock().GetSelectedFolder(), File("2024/harbour"));
    // Covers the opening of alps too, which has no catalogue file and must not cause a prompt for
    // that.
    EXPECT_TRUE(shell.prompt.GetShown().empty());
}

TEST_F(FolderDockTest, TheActiveCatalogueIsFoundInFoldersNotYetRead) {
    // Nothing has been expanded in this test, so the dock must work its way down through archive
    // and 2024 to select harbour.
    ASSERT_NE(shell.Open(File("2024/harbour/pictures.xml")), nullptr);
    EXPECT_EQ(Dock().GetSelectedFolder(), File("2024/harbour"));
}

TEST_F(FolderDockTest, RootsAndTheShownDockSurviveARestart) {
    // The dock starts hidden, so the command below switches it on.
    EXPECT_FALSE(shell.Checked(ID_VIEW_FOLDERS));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_FOLDERS));
    EXPECT_FALSE(Dock().isHidden());
    EXPECT_TRUE(shell.Checked(ID_VIEW_FOLDERS));
    shell.chooser.answer = dir.File("elsewhere");
    Dock().AddRootFromChooser();
    ASSERT_EQ(Dock().GetRoots().size(), 2u);

    ASSERT_TRUE(shell.Restart());
    // Dock() goes through the shell's frame on each call, so no reference to the earlier dock is
    // used after a restart.
    EXPECT_EQ(Dock().GetRoots(), (std::vector<std::string>{Root(), dir.File("elsewhere")}));
    EXPECT_FALSE(Dock().isHidden());
    EXPECT_TRUE(shell.Checked(ID_VIEW_FOLDERS));

    // Index 1 is the folder added above; the root from the settings stays at 0.
    Dock().GetTree()->setCurrentItem(Dock().GetTree()->topLevelItem(1));
    Dock().RemoveSelectedRoot();
    ASSERT_TRUE(shell.Restart());
    EXPECT_EQ(Dock().GetRoots(), std::vector<std::string>{Root()});
}

TEST_F(FolderDockTest, FindInFoldersShowsThumbnailsAndOpensThePictureInItsCatalogue) {
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_EDIT_FIND_IN_FOLDERS));
    FindInFoldersDialog& find = shell.Frame().GetFindInFolders();
    EXPECT_TRUE(find.isVisible());
    // The description says "Fishing", so a match on capitals shows that case is ignored.
    find.Find("FISHING");
    ASSERT_EQ(find.GetResults()->count(), 1);
    QListWidgetItem* found = find.GetResults()->item(0);
    EXPECT_EQ(found->text().toStdString(), "boat.jpg");
    EXPECT_FALSE(found->icon().isNull());
    EXPECT_EQ(find.GetSummary().toStdString(), "1 picture found");
    // Neither the file names nor the description contain this word, so both pictures must match
    // through their folder or catalogue name.
    find.Find("harbour");
    EXPECT_EQ(find.GetResults()->count(), 2);

    // Narrows the list to boat.jpg again, so that item 0 is known when it is activated.
    find.Find("fishing");
    emit find.GetResults()->itemActivated(find.GetResults()->item(0));
    ProcessEvents();
    CChildFrame* active = shell.Active();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->IsImageWindow());
    // The test opened no document before the activation, so the first one has to be the catalogue
    // it brought up.
    auto* catalogue = dynamic_cast<CVelDoc*>(shell.App().GetDocManager().GetDocuments().front());
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->GetDirectory(), File("2024/harbour"));
}

} // namespace
