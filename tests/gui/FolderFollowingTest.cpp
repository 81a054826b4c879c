/*
 * Tests how an open catalogue window keeps up with its folder while files in it are added,
 * removed, renamed or rewritten. Each table row makes one change to a fresh window, waits until
 * the watcher has reported a marker change made after it, and compares the reported names, the
 * listed pictures, the modified flag and the thumbnail files with the row. The tests after the
 * table take what one change cannot show: a copy made in two halves, words that follow a rename, a
 * dialog that holds changes back, and a refresh by key.
 */
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/gallery/GalleryPage.h"
#include "framework/Failures.h"
#include "pictures/metadata/PictureMetadata.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "support/ThumbnailFixtures.h"
#include "views/CVelView.h"
#include "views/CatalogueCompanion.h"
#include "views/FolderWatcher.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Upper limit in milliseconds for waits on the event loop. A wait ends as soon as its condition
// holds, so the full time is spent only when a test fails.
constexpr int kGenerousMs = 20000;

// The catalogue of a.jpg, b.jpg, c.jpg and z.jpg in its window, every thumbnail made, its folder
// followed as the GUI follows it, and every report of its watcher recorded.
struct FollowedWindow {
    FollowedWindow() {
        for (const char* name : {"a", "b", "c", "z"})
            fixtures::WriteJpeg(dir.File(std::string(name) + ".jpg"), 64, 48);
        // The document takes over the companion, so the plain pointer is taken before the move.
        auto owned = std::make_unique<CatalogueCompanion>(doc);
        companion = owned.get();
        doc.SetCompanion(std::move(owned));
        doc.SetDirectory(dir.Path());
        doc.ScanDirectory();
        doc.FinishThumbnails();
        // Comes before the connection below, so whatever it reports about the files written above
        // is not recorded.
        companion->TakeNews();
        doc.AddView(&view);
        view.resize(400, 300);
        view.OnInitialUpdate();
        // Names go into a set, so a file reported several times counts once; renames are appended
        // in the order they come.
        QObject::connect(&companion->GetWatcher(), &FolderWatcher::Changed,
                         [this](const std::vector<std::string>& names,
                                const FolderWatcher::Renames& renames, bool) {
                             reported.insert(names.begin(), names.end());
                             renamed.insert(renamed.end(), renames.begin(), renames.end());
                         });
    }
    // The view is declared after doc and so is destroyed first. Detaching it here happens while
    // both are still whole.
    ~FollowedWindow() { view.DetachFromDocument(); }

    // Vel has seen everything done to the folder so far: a change of z.jpg's mode (its thumbnails
    // stay right) comes after it in the kernel's queue, so once z.jpg is reported the rest has
    // been reported and followed too.
    bool CatchUp() {
        ::chmod(dir.File("z.jpg").c_str(), 0644);
        // Waiting runs the event loop, which gives the watcher its turn to report. The result is
        // false if z.jpg has not come in time.
        const bool caughtUp =
            QTest::qWaitFor([&] { return reported.contains("z.jpg"); }, kGenerousMs);
        // Takes the marker out, so that tests compare only their own names and a second CatchUp
        // waits for a new report instead of finding the old one.
        reported.erase("z.jpg");
        doc.FinishThumbnails();
        return caughtUp;
    }
    // The image names the list shows, in its order.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        // Goes through the view's model and not the document, so a document that is right behind a
        // stale list still fails.
        const PictureListModel& model = *view.GetModel();
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(model.PictureOfRow(row)->GetImageName());
        return names;
    }

    // Members are destroyed in reverse order, so the prompt and both folders outlive the document
    // and its view.
    RecordingPrompt prompt;
    TempDir dir;
    // A second folder the document is not told of, for files that come from or go outside.
    TempDir elsewhere;
    CVelDoc doc;
    CatalogueCompanion* companion = nullptr;
    CVelView view;
    // Adds up over the window's life: CatchUp takes out z.jpg alone, so names of an earlier round
    // are still here after a later one.
    std::set<std::string> reported;
    // Pairs of old and new name, for renames within the folder.
    FolderWatcher::Renames renamed;
};

// One change and everything expected after it. The remade names are compared as a list, so they
// must stand in the order in which ReadThumbnailFiles gives them.
struct FolderCase {
    const char* name;
    // Returns nothing, as the ASSERT macros used in some rows require.
    std::function<void(FollowedWindow&)> change;
    // The picture names the watcher reported.
    std::set<std::string> reported;
    // What the list shows afterwards.
    std::vector<std::string> listed;
    // Pictures joined or left, so the catalogue became modified.
    bool joinedOrLeft;
    // The thumbnail files that changed or came after the change, as following the folder made
    // them.
    std::vector<std::string> remade;
};

// Saves write the descriptions into the pictures too, while it lives.
class WritingDescriptionsOnSave {
public:
    // The setting belongs to the class and not to one document. The destructor switches it off
    // even when an ASSERT leaves the scope early, so later rows do not inherit it.
    WritingDescriptionsOnSave() { CVelDoc::SetWriteDescriptionsOnSave(true); }
    ~WritingDescriptionsOnSave() { CVelDoc::SetWriteDescriptionsOnSave(false); }
};

// GoogleTest finds this through the argument's type and prints the row's name in messages instead
// of the bytes of the struct.
void PrintTo(const FolderCase& row, std::ostream* out) {
    *out << row.name;
}

// Swaps the sides, 48 by 64 instead of 64 by 48, and moves the modification time on by 5, so the
// file differs in content and in time even if both writes fall into the same clock tick.
void Overwrite(FollowedWindow& window, const std::string& name) {
    const std::string path = window.dir.File(name);
    fixtures::WriteJpeg(path, 48, 64);
    fixtures::SetMTime(path, fixtures::GetMTime(path) + 5);
}

// In name order, as the list shows them; a picture that joins is expected in its sorted place,
// d.jpg just before z.jpg.
const std::vector<std::string> kAll{"a.jpg", "b.jpg", "c.jpg", "z.jpg"};
const std::vector<std::string> kThumbnailsOfD{"THUMB100/d_THUMB100.jpg", "THUMB400/d_THUMB400.jpg"};

// Copies kAll and kThumbnailsOfD, which must stay above it: objects in one file are initialised in
// the order of their definitions.
const FolderCase kFolderRows[] = {
    // What other programs do.
    {"AddedByAnotherProgram",
     [](FollowedWindow& w) { fixtures::WriteJpeg(w.dir.File("d.jpg"), 64, 48); },
     {"d.jpg"},
     {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "z.jpg"},
     true,
     kThumbnailsOfD},
    {"CopiedInUnderATemporaryName",
     [](FollowedWindow& w) {
         // Only d.jpg is expected in the reports, so neither the writing of the temporary file nor
         // its old name in the rename may show up.
         fixtures::WriteJpeg(w.dir.File(".d.jpg.part"), 64, 48);
         fs::rename(w.dir.File(".d.jpg.part"), w.dir.File("d.jpg"));
     },
     {"d.jpg"},
     {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "z.jpg"},
     true,
     kThumbnailsOfD},
    {"LinkedIn",
     [](FollowedWindow& w) {
         fixtures::WriteJpeg(w.elsewhere.File("d.jpg"), 64, 48);
         // The finished file appears in the folder without being written there, so waiting for a
         // written file to be closed would not be enough to notice it. Links, like the renames
         // across folders below, need both folders on one file system.
         fs::create_hard_link(w.elsewhere.File("d.jpg"), w.dir.File("d.jpg"));
     },
     {"d.jpg"},
     {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "z.jpg"},
     true,
     kThumbnailsOfD},
    {"RemovedByAnotherProgram",
     [](FollowedWindow& w) { fs::remove(w.dir.File("a.jpg")); },
     {"a.jpg"},
     {"b.jpg", "c.jpg", "z.jpg"},
     true,
     {}},
    {"MovedToAnotherFolder",
     [](FollowedWindow& w) { fs::rename(w.dir.File("a.jpg"), w.elsewhere.File("a.jpg")); },
     {"a.jpg"},
     {"b.jpg", "c.jpg", "z.jpg"},
     true,
     {}},
    {"RenamedByAnotherProgram",
     [](FollowedWindow& w) { fs::rename(w.dir.File("b.jpg"), w.dir.File("e.jpg")); },
     {"b.jpg", "e.jpg"},
     {"a.jpg", "c.jpg", "e.jpg", "z.jpg"},
     true,
     {"THUMB100/e_THUMB100.jpg", "THUMB400/e_THUMB400.jpg"}},
    {"OverwrittenByAnotherProgram",
     [](FollowedWindow& w) { Overwrite(w, "c.jpg"); },
     {"c.jpg"},
     kAll,
     false,
     {"THUMB100/c_THUMB100.jpg", "THUMB400/c_THUMB400.jpg"}},
    {"ModeChangedByAnotherProgram",
     [](FollowedWindow& w) { ::chmod(w.dir.File("b.jpg").c_str(), 0600); },
     {"b.jpg"},
     kAll,
     false,
     {}},
    {"NoPicturesWrittenByAnotherProgram",
     [](FollowedWindow& w) {
         // The text file, the plain subfolder and the picture inside that subfolder must all go
         // unreported.
         fixtures::WriteFile(w.dir.File("notes.txt"), "harbour");
         fs::create_directory(w.dir.File("originals"));
         fixtures::WriteJpeg(w.dir.File("originals/x.jpg"), 64, 48);
         // A folder with a picture's name is reported, and is no picture.
         fs::create_directory(w.dir.File("trip.jpg"));
     },
     {"trip.jpg"},
     kAll,
     false,
     {}},
    // What Vel itself does.
    {"SavedByVel",
     [](FollowedWindow& w) {
         // Without WritingDescriptionsOnSave the save is expected to leave the picture files
         // alone, so no name is reported.
         w.doc.DescribePicture(w.doc.FindImage("a.jpg"), "Harbour");
         ASSERT_TRUE(w.doc.DoSave(w.doc.GetCatalogueFilePath()));
     },
     {},
     kAll,
     false,
     {}},
    {"WebPageWrittenByVel",
     [](FollowedWindow& w) {
         // Whatever the page writes into the folder must not be taken for a picture that joined.
         ASSERT_EQ(GalleryPage::Write(w.doc, GalleryPage::Replace::Always), 0);
     },
     {},
     kAll,
     false,
     {}},
    {"SidecarWrittenBeside",
     [](FollowedWindow& w) { fixtures::WriteFile(w.dir.File("b.jpg.xmp"), "<x:xmpmeta/>"); },
     {},
     kAll,
     false,
     {}},
    {"TurnedByVel",
     [](FollowedWindow& w) {
         // Turning rewrites a.jpg, so the name is reported; nothing is remade because the turn has
         // already put the thumbnails right.
         ASSERT_TRUE(w.doc.TransformPicture(w.doc.FindImage("a.jpg"), Transformation::Rotate90));
     },
     {"a.jpg"},
     kAll,
     false,
     {}},
    {"CaptionsWrittenIntoThePicturesOnSave",
     [](FollowedWindow& w) {
         // Must live until the save below is done.
         const WritingDescriptionsOnSave writing;
         w.doc.DescribePicture(w.doc.FindImage("a.jpg"), "Harbour");
         ASSERT_TRUE(w.doc.DoSave(w.doc.GetCatalogueFilePath()));
         // Proves that the save did rewrite the picture; otherwise an empty remade list would say
         // nothing.
         ASSERT_EQ(PictureMetadata::ReadCaptions(w.dir.File("a.jpg")).xmp, "Harbour");
     },
     {"a.jpg"},
     kAll,
     false,
     {}},
    {"RenamedByVel",
     [](FollowedWindow& w) {
         Failures failures;
         // The new name is given without its ending, so b.jpg becomes e.jpg. Both names are
         // reported as in RenamedByAnotherProgram, but the document already knows e.jpg by then,
         // so nothing joins and no thumbnail is made again.
         ASSERT_TRUE(w.doc.RenamePicture(w.doc.FindImage("b.jpg"), "e", failures));
     },
     {"b.jpg", "e.jpg"},
     {"a.jpg", "c.jpg", "e.jpg", "z.jpg"},
     false,
     {}},
    {"DeletedByVel",
     [](FollowedWindow& w) { w.doc.DeletePicture(w.doc.FindImage("a.jpg"), nullptr); },
     {"a.jpg"},
     {"b.jpg", "c.jpg", "z.jpg"},
     false,
     {}},
};

class FolderFollowing : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderFollowing, TheWindowFollowsWhatOthersDoAndNotWhatVelDoes) {
    const FolderCase& row = GetParam();
    FollowedWindow window;
    row.change(window);
    // A failed ASSERT in the row returns from its lambda alone; without this check the test would
    // go on with a change half made.
    if (testing::Test::HasFatalFailure())
        return;
    // As Vel's own work left them, before the folder was followed.
    const auto before = fixtures::ReadThumbnailFiles(window.dir.Path());
    // Read before the event loop runs, so it holds what the change itself did to the flag.
    const bool modifiedBefore = window.doc.IsModified();
    ASSERT_TRUE(window.CatchUp());

    EXPECT_EQ(window.reported, row.reported);
    EXPECT_EQ(window.Listed(), row.listed);
    // A row with joinedOrLeft needs the flag set, whatever it was before; the other rows need it
    // unchanged.
    EXPECT_EQ(window.doc.IsModified(), modifiedBefore || row.joinedOrLeft);
    std::vector<std::string> remade;
    for (const auto& [name, bytes] : fixtures::ReadThumbnailFiles(window.dir.Path())) {
        // Counts files that are new or whose bytes differ. Thumbnails that vanished are not looked
        // at, which is why the rows that remove a picture expect an empty list.
        const auto made = before.find(name);
        if (made == before.end() || made->second != bytes)
            remade.push_back(name);
    }
    EXPECT_EQ(remade, row.remade);
    for (const std::string& name : remade)
        EXPECT_TRUE(decodecheck::DecodeJpegWhole(fixtures::ReadFile(window.dir.File(name))))
            << name;
    // Following the folder must neither ask nor tell the user anything.
    EXPECT_EQ(window.prompt.Texts(), std::vector<std::string>{});
}

// The prefix makes this suite Rows/FolderFollowing, so the plain tests below can carry the name
// FolderFollowing without clashing with it.
INSTANTIATE_TEST_SUITE_P(Rows, FolderFollowing, testing::ValuesIn(kFolderRows), RowName);

TEST(FolderFollowing, APictureStillBeingCopiedJoinsOnceTheCopyIsClosed) {
    FollowedWindow window;
    // Encoded in the other folder, which yields the bytes while the followed folder stays
    // untouched.
    const std::vector<std::uint8_t> bytes =
        fixtures::WriteJpeg(window.elsewhere.File("d.jpg"), 640, 480);
    const std::string path = window.dir.File("d.jpg");
    std::FILE* copy = std::fopen(path.c_str(), "wb");
    ASSERT_NE(copy, nullptr);
    // Rounds down, and the second write takes the rest: of 9 bytes, 4 go first and 5 follow.
    const std::size_t half = bytes.size() / 2;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, half, copy), half);
    // Hands the first half to the kernel. Left in the stdio buffer, it might not be in the folder
    // at all when the test looks.
    ASSERT_EQ(std::fflush(copy), 0);
    // Long enough for any report of the half-written file to have come.
    ASSERT_TRUE(window.CatchUp());
    EXPECT_EQ(window.reported, std::set<std::string>{});
    EXPECT_EQ(window.doc.FindImage("d.jpg"), nullptr);

    ASSERT_EQ(std::fwrite(bytes.data() + half, 1, bytes.size() - half, copy), bytes.size() - half);
    // Closing is the sign that the file is complete; only from here on may d.jpg be reported.
    ASSERT_EQ(std::fclose(copy), 0);
    ASSERT_TRUE(window.CatchUp());
    EXPECT_EQ(window.reported, std::set<std::string>{"d.jpg"});
    ASSERT_NE(window.doc.FindImage("d.jpg"), nullptr);
    EXPECT_TRUE(decodecheck::DecodeJpegWhole(
        fixtures::ReadFile(window.dir.File("THUMB400/d_THUMB400.jpg"))));
    EXPECT_EQ(window.prompt.Texts(), std::vector<std::string>{});
}

TEST(FolderFollowing, APictureRenamedByAnotherProgramKeepsItsWords) {
    FollowedWindow window;
    window.doc.DescribePicture(window.doc.FindImage("b.jpg"), "Boats at dawn");
    // Saved first, so that the modified flag checked below speaks for the rename and not for the
    // new description.
    ASSERT_TRUE(window.doc.DoSave(window.doc.GetCatalogueFilePath()));
    fs::rename(window.dir.File("b.jpg"), window.dir.File("e.jpg"));
    // Moved away and in again under other names: no rename within the folder.
    fs::rename(window.dir.File("c.jpg"), window.elsewhere.File("c.jpg"));
    fs::rename(window.elsewhere.File("c.jpg"), window.dir.File("f.jpg"));
    ASSERT_TRUE(window.CatchUp());
    EXPECT_EQ(window.renamed, (FolderWatcher::Renames{{"b.jpg", "e.jpg"}}));
    ASSERT_NE(window.doc.FindImage("e.jpg"), nullptr);
    EXPECT_EQ(window.doc.FindImage("e.jpg")->GetDescription(), "Boats at dawn");
    EXPECT_EQ(window.doc.FindImage("f.jpg")->GetDescription(), "");
    EXPECT_TRUE(window.doc.IsModified());
    ASSERT_TRUE(window.doc.DoSave(window.doc.GetCatalogueFilePath()));
    // A second document reads the file back, which shows that the words were saved under the new
    // name and not just held in memory.
    CVelDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(window.doc.GetCatalogueFilePath()));
    EXPECT_EQ(reopened.FindImage("e.jpg")->GetDescription(), "Boats at dawn");
}

TEST(FolderFollowing, ChangesWaitWhileADialogIsOpen) {
    FollowedWindow window;
    QDialog dialog;
    dialog.setModal(true);
    // Unlike exec, show returns at once, so the test can go on while the dialog is open.
    dialog.show();
    fs::remove(window.dir.File("a.jpg"));
    // Reports still arrive with the dialog open; what has to wait is the document's answer to
    // them.
    ASSERT_TRUE(window.CatchUp());
    EXPECT_EQ(window.reported, std::set<std::string>{"a.jpg"});
    EXPECT_NE(window.doc.FindImage("a.jpg"), nullptr) << "followed while the dialog was open";
    dialog.close();
    // Nothing more happens in the folder after the dialog closes, so the change held back must be
    // taken up without a new report to prompt it.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.doc.FindImage("a.jpg") == nullptr; }, kGenerousMs));
    EXPECT_EQ(window.Listed(), (std::vector<std::string>{"b.jpg", "c.jpg", "z.jpg"}));
}

// Adds nothing to StartedShell but a suite name of its own.
class RefreshCommand : public StartedShell {};

TEST_F(RefreshCommand, F5InTheListLooksAtTheFolderAgainAtOnce) {
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.dir.Path());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(shell.Enabled(ID_VIEW_REFRESH));
    // Qt matches a window's shortcuts only while that window is active, so the window is activated
    // and the list focused before the key is sent.
    shell.Frame().activateWindow();
    QApplication::setActiveWindow(&shell.Frame());
    auto* view = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    ASSERT_NE(view, nullptr);
    view->GetItemView()->setFocus();
    // Before the watcher has had a turn of the event loop to report it.
    fixtures::WriteJpeg(catalogue.dir.File("d.jpg"), 48, 32);
    fs::remove(catalogue.dir.File("a.jpg"));
    // The key is handled before keyClick returns and no wait follows, so the changes seen below
    // come from the command.
    QTest::keyClick(view->GetItemView(), Qt::Key_F5);
    EXPECT_NE(doc->FindImage("d.jpg"), nullptr);
    EXPECT_EQ(doc->FindImage("a.jpg"), nullptr);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
