/*
 * Exercises the catalogue document from New and Open through editing and deleting to saving and
 * closing, mostly on files that hold no image. User input is played by doubles that are set up
 * before the call under test: a fixed folder choice, scripted dialogs and queued prompt answers.
 * The results are read back from the document, the disk, the log and the events that recording
 * views received. Answers must be queued before the call that asks, and views on the stack are
 * removed before they go out of scope.
 */
#include "catalogue/CVelDoc.h"
#include "CatalogueDoubles.h"
#include "framework/CDocManager.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

// Defer keeps the constructor from making thumbnails, so a path may name a file that holds no
// image, or no file at all.
std::unique_ptr<CPicture> Picture(const std::string& path, const std::string& description = "") {
    return std::make_unique<CPicture>(path, description, CPicture::Thumbnails::Defer);
}

// A catalogue of files that exist but hold no image (no thumbnail work can succeed on them).
struct Catalogue {
    // Pictures are added in the order of names, so the position of a name is its slot: with
    // "a.jpg", "b.jpg" the second is slot 1. The document owns each picture from AddPicture on,
    // and tests keep plain pointers.
    explicit Catalogue(const std::vector<std::string>& names) {
        doc.SetDirectory(dir.Path());
        for (const auto& name : names) {
            fixtures::WriteFile(dir.File(name), std::string("not an image"));
            doc.AddPicture(Picture(dir.File(name)));
        }
    }
    // Declared before doc, so the directory exists when the constructor uses it and is destroyed
    // only after the document.
    TempDir dir;
    CVelDoc doc;
};

// Lets a CDocManager create catalogues for .xml files. The last callback accepts the document
// without opening a view, so these tests need no windows.
void AddCatalogueType(CDocManager& manager) {
    manager.AddDocTemplate(std::make_unique<CDocTemplate>(
        1, CDocTemplate::Strings{"Vel", "Vel", "Catalogue Files (*.xml)", ".xml", "", ""},
        [] { return std::make_unique<CVelDoc>(); }, [](CDocument&) { return true; }));
}

// Callers keep slot numbers, so a deletion must not renumber anything. Pointers are recorded first
// because equal addresses prove that the other pictures were neither moved nor made anew.
TEST(CVelDocSlots, DeleteLeavesAnEmptySlotAndNoIndexMoves) {
    RecordingPrompt prompt;
    Catalogue c({"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg", "p6.jpg", "p7.jpg",
                 "p8.jpg", "p9.jpg"});
    std::vector<CPicture*> before;
    for (int i = 0; i < 10; ++i)
        before.push_back(c.doc.GetPicture(i));
    c.doc.DeletePicture(c.doc.GetPicture(3), nullptr);
    ASSERT_EQ(c.doc.GetPictureCount(), 10);
    EXPECT_EQ(c.doc.GetPicture(3), nullptr);
    for (int i = 0; i < 10; ++i) {
        if (i != 3) {
            EXPECT_EQ(c.doc.GetPicture(i), before[static_cast<std::size_t>(i)]) << i;
        }
    }
    // Deleting removes the file from disk as well, yet leaves the document unmodified, as the last
    // line checks.
    EXPECT_FALSE(fixtures::Exists(c.dir.File("p3.jpg")));
    EXPECT_EQ(c.doc.FindPicture("p4"), before[4]);
    EXPECT_EQ(c.doc.FindSlot(before[9]), 9);
    EXPECT_FALSE(c.doc.IsModified());
}

// The lookup uses the name without extension and respects case. "x" matches slots 1 and 2 and
// gives slot 1, while "x.jpg" matches nothing. The file ".jpg" has an empty base name, so the
// empty string finds slot 4 rather than meaning no picture. None of the paths has to exist.
TEST(CVelDocSlots, FindPictureIsExactAndTakesTheLowestSlot) {
    CVelDoc doc;
    doc.AddPicture(Picture("/d/gone.jpg"));
    doc.AddPicture(Picture("/d/x.jpg"));
    doc.AddPicture(Picture("/d/x.gif"));
    doc.AddPicture(Picture("/d/IMG001.jpg"));
    doc.AddPicture(Picture("/d/.jpg"));
    EXPECT_EQ(doc.FindPicture("x"), doc.GetPicture(1));
    EXPECT_EQ(doc.FindPicture("img001"), nullptr);
    EXPECT_EQ(doc.FindPicture("IMG001"), doc.GetPicture(3));
    EXPECT_EQ(doc.FindPicture(""), doc.GetPicture(4));
    EXPECT_EQ(doc.FindPicture("x.jpg"), nullptr);
}

TEST(CVelDocDelete, HintReachesOtherViewsWhilePictureAndFilesStillExist) {
    RecordingPrompt prompt;
    Catalogue c({"a.jpg", "b.jpg"});
    RecordingView list;
    RecordingView viewer;
    c.doc.AddView(&list);
    c.doc.AddView(&viewer);
    // Runs inside the broadcast, so it sees the document as a view would at that moment. "1 in
    // slot file" means that slot 1 still holds the very picture in the event and that its file is
    // still on disk. Asking after DeletePicture returns would be too late for either.
    const auto describe = [&](CView*, const DocumentEvent& event) {
        const auto* deleted = event.Get<PictureDeleted>();
        if (!deleted)
            return std::string("another event");
        return std::to_string(deleted->slot) + " " +
               (c.doc.GetPicture(deleted->slot) == &deleted->picture ? "in slot" : "gone") + " " +
               (fixtures::Exists(deleted->picture.GetFullPath()) ? "file" : "no file");
    };
    list.m_describe = describe;
    viewer.m_describe = describe;

    // The view passed as sender is left out of the broadcast, since it already knows. With
    // nullptr, as further down, every view is told.
    c.doc.DeletePicture(c.doc.GetPicture(1), &viewer);
    ASSERT_EQ(list.m_updates.size(), 1u);
    EXPECT_EQ(list.m_updates[0].hint, CatalogueHint::HINT_PICTURE_DELETED);
    EXPECT_EQ(list.m_updates[0].detail, "1 in slot file");
    EXPECT_TRUE(viewer.m_updates.empty());

    c.doc.DeletePicture(c.doc.GetPicture(0), nullptr);
    EXPECT_EQ(list.m_updates.size(), 2u);
    ASSERT_EQ(viewer.m_updates.size(), 1u);
    EXPECT_EQ(viewer.m_updates[0].detail, "0 in slot file");

    // A picture the document does not hold has no slot, so deleting it must send no event.
    CPicture stranger("/elsewhere/z.jpg", "", CPicture::Thumbnails::Defer);
    c.doc.DeletePicture(&stranger, nullptr);
    EXPECT_EQ(list.m_updates.size(), 2u);
    // Both views are declared after the catalogue and so are destroyed before it. Removing them
    // here leaves the document no pointer to a dead view.
    c.doc.RemoveView(&list);
    c.doc.RemoveView(&viewer);
}

TEST(CVelDocDelete, ViewLeavingDuringTheBroadcastIsNotCalledAgain) {
    RecordingPrompt prompt;
    Catalogue c({"a.jpg"});
    RecordingView first;
    RecordingView second;
    c.doc.AddView(&first);
    c.doc.AddView(&second);
    // The first view detaches the second while the document is going through its views, so a list
    // copied at the start would still contain it. The broadcast has to notice the change before
    // each call.
    first.m_describe = [&](CView*, const DocumentEvent&) {
        second.DetachFromDocument();
        return std::string();
    };
    c.doc.DeletePicture(c.doc.GetPicture(0), nullptr);
    EXPECT_EQ(first.m_updates.size(), 1u);
    EXPECT_TRUE(second.m_updates.empty());
    // Only the first view is still attached.
    c.doc.RemoveView(&first);
}

TEST(CVelDocNew, ChosenDirectoryIsScannedAndTitlesTheCatalogue) {
    TempDir dir;
    fixtures::WriteFile(dir.File("a.jpg"), std::string("x"));
    fixtures::WriteFile(dir.File("pictures.xml"), std::string("<Pictures/>"));
    // The trailing slash must not survive: directory and title are compared with the path without
    // it.
    FixedDirectoryChooser chooser(dir.Path() + "/");
    RecordingPrompt prompt;
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetDirectory(), dir.Path());
    EXPECT_EQ(doc.GetTitle(), dir.Path());
    // The path stays empty although the directory holds a pictures.xml. New does not adopt that
    // file, which is why a later save has to ask before replacing it.
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(doc.GetPictureCount(), 1);
    EXPECT_EQ(doc.GetPicture(0)->GetFullPath(), dir.File("a.jpg"));
    // Closing a catalogue nobody changed asks nothing and writes nothing.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(prompt.GetShown().empty());
    EXPECT_EQ(fixtures::ReadText(dir.File("pictures.xml")), "<Pictures/>");
}

// One way in which the folder choice fails to give a usable directory. The answer is a function
// because two of the paths lie in a temporary directory that exists only once the test runs.
struct AbandonedNewRow {
    const char* name;
    // The answer of the folder choice, made in the test's directory; nullopt: cancelled.
    std::function<std::optional<std::string>(const TempDir& dir)> answer;
};

const AbandonedNewRow kAbandonedNewRows[] = {
    {"Cancelled", [](const TempDir&) { return std::optional<std::string>(); }},
    {"EmptyPath", [](const TempDir&) { return std::optional<std::string>(""); }},
    {"AFile", [](const TempDir& dir) { return std::optional<std::string>(dir.File("plain")); }},
    {"Missing", [](const TempDir& dir) { return std::optional<std::string>(dir.File("missing")); }},
};

class AbandonedNew : public testing::TestWithParam<AbandonedNewRow> {};

// Asking exactly once means that an unusable choice ends New instead of bringing the question up
// again. The directory stays empty, so nothing of the rejected choice is left in the document.
TEST_P(AbandonedNew, CancelledOrUnusableChoiceAbandonsNew) {
    TempDir dir;
    // The file behind the row AFile. The row Missing relies on nothing being created under its
    // name.
    fixtures::WriteFile(dir.File("plain"), std::string("x"));
    FixedDirectoryChooser chooser(GetParam().answer(dir));
    CVelDoc doc;
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(chooser.m_nAsked, 1);
    EXPECT_TRUE(doc.GetDirectory().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, AbandonedNew, testing::ValuesIn(kAbandonedNewRows), RowName);

TEST(CVelDocSave, WritesPicturesXmlAndSetsPathTitleAndFlag) {
    RecordingPrompt prompt;
    LogCapture log;
    Catalogue c({"a.jpg"});
    c.doc.SetModifiedFlag(true);
    RecentFileList recent;
    c.doc.SetRecentFileList(&recent);
    // The path passed in is ignored: a catalogue is saved as pictures.xml in its own directory,
    // and path, title and recent list follow that file.
    ASSERT_TRUE(c.doc.DoSave("/ignored/album.xml"));
    const std::string path = c.dir.File("pictures.xml");
    EXPECT_TRUE(fixtures::Exists(path));
    EXPECT_FALSE(fixtures::Exists("/ignored/album.xml"));
    EXPECT_EQ(c.doc.GetPathName(), path);
    EXPECT_EQ(c.doc.GetTitle(), c.dir.Path());
    EXPECT_FALSE(c.doc.IsModified());
    EXPECT_EQ(recent.GetPaths(), std::vector<std::string>{path});
    // The whole log is compared, so any further line written during the save fails the test.
    EXPECT_EQ(log.Text(), "DOM saved to: " + path + "\n");
    EXPECT_TRUE(prompt.GetShown().empty());
}

// One cause of a failed save: prepare arranges it on disk, and reason is the text that must end
// the message shown to the user.
struct FailedSaveRow {
    const char* name;
    std::function<std::string(TempDir&)> prepare; // returns the catalogue directory
    std::string reason;
};

// A directory in the place of pictures.xml gives EISDIR, which is 21 on Linux and is shown by its
// number. A missing directory has a message of its own.
const FailedSaveRow kFailedSaveRows[] = {
    {"PicturesXmlIsADirectory",
     [](TempDir& dir) {
         ::mkdir(dir.File("pictures.xml").c_str(), 0777);
         return dir.Path();
     },
     "Unknown Error: 21"},
    {"DirectoryIsMissing", [](TempDir& dir) { return dir.File("gone"); }, "File not found."},
};

class FailedSave : public testing::TestWithParam<FailedSaveRow> {};

// Path and title are set to values that a successful save would overwrite, so finding them
// unchanged proves that the failed save touched neither. SaveModified must return false, or the
// document would be closed and its changes lost.
TEST_P(FailedSave, TellsTheUserAndKeepsTheDocumentModified) {
    TempDir dir;
    RecordingPrompt prompt;
    LogCapture log;
    CVelDoc doc;
    doc.SetDirectory(GetParam().prepare(dir));
    doc.SetPathName("/before/pictures.xml", false);
    doc.SetTitle("before");
    doc.SetModifiedFlag(true);
    prompt.QueueAnswer(PromptAnswer::Yes); // the close prompt
    prompt.QueueAnswer(PromptAnswer::Yes); // replacing what is there
    EXPECT_FALSE(doc.SaveModified());
    const std::string path = doc.GetDirectory() + "/pictures.xml";
    ASSERT_FALSE(prompt.Texts().empty());
    // Only the last text is compared, so rows may differ in how many questions come before the
    // failure message.
    EXPECT_EQ(prompt.Texts().back(), "Could not save file: " + path + "\n\n" + GetParam().reason);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "/before/pictures.xml");
    EXPECT_EQ(doc.GetTitle(), "before");
    // 0x8007 begins an HRESULT made from a system error code. The digits behind it hold the cause,
    // so the search stops before them.
    EXPECT_NE(log.Text().find("HRCALL Failed: AtomicFile::Write(path, text)\n  hr = 0x8007"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(log.Text().find("DOM saved to"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedSave, testing::ValuesIn(kFailedSaveRows), RowName);

// Follows one document through three saves. After No the save fails, the document stays modified
// and the file keeps its content. After Yes the file is replaced. The third save asks nothing,
// because the file is now the document's own.
TEST(CVelDocSave, NewCatalogueAsksBeforeReplacingAnExistingFile) {
    TempDir dir;
    const std::string path = dir.File("pictures.xml");
    fixtures::WriteFile(path, std::string("<Pictures>theirs</Pictures>"));
    FixedDirectoryChooser chooser(dir.Path());
    RecordingPrompt prompt;
    CVelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(true);

    prompt.QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(doc.DoSave(""));
    ASSERT_EQ(prompt.GetShown().size(), 1u);
    EXPECT_EQ(prompt.Texts()[0],
              "The directory already holds a catalogue file:\n" + path + "\n\nReplace it?");
    EXPECT_EQ(prompt.GetShown()[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(fixtures::ReadText(path), "<Pictures>theirs</Pictures>");

    prompt.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(doc.DoSave(""));
    EXPECT_NE(fixtures::ReadText(path), "<Pictures>theirs</Pictures>");
    prompt.Clear();
    EXPECT_TRUE(doc.DoSave(""));
    EXPECT_TRUE(prompt.GetShown().empty());
}

// Unlike a new catalogue, an opened one replaces an existing pictures.xml without a second
// question, even when it was opened from another file. The root element is P here, and the name is
// still read from it.
TEST(CVelDocOpen, OpenedCatalogueSavesToPicturesXmlWithoutAsking) {
    TempDir dir;
    fixtures::WriteFile(dir.File("a.jpg"), std::string("x"));
    fixtures::WriteFile(dir.File("pictures.xml"), std::string("<Pictures/>"));
    fixtures::WriteFile(dir.File("album.xml"),
                        std::string("<P><Document><Name>Album</Name></Document></P>"));
    RecordingPrompt prompt;
    CDocManager manager;
    AddCatalogueType(manager);
    // The manager keeps the document, so the pointer is good until CloseAllDocuments.
    auto* doc = dynamic_cast<CVelDoc*>(manager.OpenDocumentFile(dir.File("album.xml")));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "album.xml");
    EXPECT_EQ(doc->GetName(), "Album");
    EXPECT_FALSE(doc->IsModified());
    // No answer is queued, because an unmodified document must close without asking.
    EXPECT_TRUE(doc->SaveModified());

    doc->SetModifiedFlag(true);
    prompt.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(doc->SaveModified());
    // The whole list is compared, so a question about replacing pictures.xml would fail here. The
    // catalogue's name is used in the prompt, whereas the title is still the file name.
    ASSERT_EQ(prompt.Texts(),
              std::vector<std::string>{"Save changes to \"Album\" in " + dir.Path() + "?"});
    EXPECT_EQ(doc->GetPathName(), dir.File("pictures.xml"));
    EXPECT_EQ(manager.GetRecentFiles().GetPaths().front(), dir.File("pictures.xml"));
    EXPECT_NE(fixtures::ReadText(dir.File("pictures.xml")).find("<Name>Album</Name>"),
              std::string::npos);
    manager.CloseAllDocuments();
}

TEST(CVelDocClose, PromptNamesTheDirectoryUntilTheFirstSave) {
    TempDir dir;
    FixedDirectoryChooser chooser(dir.Path());
    ScriptedDialogs dialogs;
    RecordingPrompt prompt;
    CVelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The scripted dialog answers OK with empty texts. That marks the document modified and leaves
    // it without a name, so the prompt can give only the directory. Cancel then stops the close,
    // while No lets it go on without writing a file.
    doc.EditProperties();
    prompt.QueueAnswer(PromptAnswer::Cancel);
    EXPECT_FALSE(doc.SaveModified());
    prompt.QueueAnswer(PromptAnswer::No);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Save changes to " + dir.Path() + "?",
                                                        "Save changes to " + dir.Path() + "?"}));
    EXPECT_FALSE(fixtures::Exists(dir.File("pictures.xml")));
}

// The three steps build on each other. Cancel comes first, while the document is still unmodified.
// OK with the old texts then sets the flag, since OK counts as a change without any comparison.
// The last step shows that line breaks are kept as \r\n.
TEST(CVelDocProperties, OkTakesTheTextsAndMarksModifiedCancelChangesNothing) {
    ScriptedDialogs dialogs;
    CVelDoc doc;
    doc.SetName("old name");
    doc.SetDescription("old text");

    dialogs.m_ok = false;
    dialogs.m_name = "ignored";
    doc.EditProperties();
    EXPECT_EQ(dialogs.m_shownName, "old name");
    EXPECT_EQ(dialogs.m_shownDescription, "old text");
    EXPECT_EQ(doc.GetName(), "old name");
    EXPECT_FALSE(doc.IsModified());

    dialogs.m_ok = true;
    dialogs.m_name = "old name";
    dialogs.m_description = "old text";
    doc.EditProperties();
    EXPECT_TRUE(doc.IsModified());

    dialogs.m_name = "Summer";
    dialogs.m_description = "line 1\r\nline 2";
    doc.EditProperties();
    EXPECT_EQ(doc.GetName(), "Summer");
    EXPECT_EQ(doc.GetDescription(), "line 1\r\nline 2");
}

// Image Information on the first picture of a catalogue of beach.jpg and b.jpg, with the dialog
// played by the test and a view that records what it is told.
class CVelDocPictureInfo : public testing::Test {
protected:
    // Members are built before this body runs and destroyed after the destructor's body, so view
    // and document are both alive at either call.
    CVelDocPictureInfo() { c.doc.AddView(&view); }
    ~CVelDocPictureInfo() override { c.doc.RemoveView(&view); }

    RecordingPrompt prompt;
    ScriptedDialogs dialogs;
    Catalogue c{{"beach.jpg", "b.jpg"}};
    RecordingView view;
    // Initialised from c and therefore declared after it. Slot 0 is beach.jpg, the first name
    // given.
    CPicture* picture = c.doc.GetPicture(0);
};

// The name offered equals the present one, so there is nothing to rename and no view is told, yet
// OK alone marks the document modified. Width and height fields are empty because the file holds
// no image to measure.
TEST_F(CVelDocPictureInfo, OkWithoutChangesMarksModifiedAndSendsNoHint) {
    picture->SetDescription("sand");
    dialogs.m_description = "sand";
    dialogs.m_fileName = "beach";
    c.doc.EditPictureInfo(picture);
    EXPECT_EQ(dialogs.m_shownFields.description, "sand");
    EXPECT_EQ(dialogs.m_shownFields.fileName, "beach");
    EXPECT_TRUE(dialogs.m_shownFields.imageWidth.empty());
    EXPECT_TRUE(dialogs.m_shownFields.thumb400Height.empty());
    EXPECT_TRUE(c.doc.IsModified());
    EXPECT_TRUE(view.m_updates.empty());
    EXPECT_TRUE(fixtures::Exists(c.dir.File("beach.jpg")));
}

// Only the case differs, and that is enough for a rename on disk. Checking that beach.jpg is gone
// needs a file system that tells upper from lower case.
TEST_F(CVelDocPictureInfo, ChangedNameRenamesAndTellsEveryView) {
    dialogs.m_description = "Dunes";
    dialogs.m_fileName = "Beach";
    c.doc.EditPictureInfo(picture);
    EXPECT_EQ(picture->GetBaseName(), "Beach");
    EXPECT_EQ(picture->GetDescription(), "Dunes");
    EXPECT_TRUE(fixtures::Exists(c.dir.File("Beach.jpg")));
    EXPECT_FALSE(fixtures::Exists(c.dir.File("beach.jpg")));
    ASSERT_EQ(view.m_updates.size(), 1u);
    EXPECT_EQ(view.m_updates[0].hint, CatalogueHint::HINT_PICTURE_NAME_CHANGED);
    EXPECT_EQ(view.m_updates[0].picture, picture);
    EXPECT_EQ(view.m_updates[0].slot, c.doc.FindSlot(picture));
    EXPECT_EQ(view.m_updates[0].oldName, "beach");
    EXPECT_EQ(view.m_updates[0].newName, "Beach");
}

// b.jpg exists already, so the rename is refused with EEXIST and neither file is replaced. The
// description is taken all the same, which leaves the document modified. The event carries "beach"
// as both old and new name, so a view must not assume that the two differ.
TEST_F(CVelDocPictureInfo, FailedRenameStillSendsTheHintAndKeepsTheName) {
    dialogs.m_description = "kept";
    dialogs.m_fileName = "b";
    const Failures failures = c.doc.EditPictureInfo(picture);
    EXPECT_EQ(picture->GetBaseName(), "beach");
    EXPECT_EQ(picture->GetDescription(), "kept");
    EXPECT_TRUE(c.doc.IsModified());
    ASSERT_EQ(view.m_updates.size(), 1u);
    EXPECT_EQ(view.m_updates[0].hint, CatalogueHint::HINT_PICTURE_NAME_CHANGED);
    EXPECT_EQ(view.m_updates[0].oldName, "beach");
    EXPECT_EQ(view.m_updates[0].newName, "beach");
    // The document shows nothing itself: the failure says what, where and why.
    EXPECT_TRUE(prompt.GetShown().empty());
    ASSERT_EQ(failures.GetCount(), 1u);
    EXPECT_NE(failures.Texts()[0].find("File exists already."), std::string::npos);
    // The failure names the file that could not be renamed, not the name it was to get.
    EXPECT_EQ(failures.GetList()[0].path, c.dir.File("beach.jpg"));
    EXPECT_EQ(failures.GetList()[0].error, EEXIST);
}

// The new texts are set in the dialog double on purpose: they must not reach the picture when the
// answer is Cancel.
TEST_F(CVelDocPictureInfo, CancelChangesNothing) {
    dialogs.m_ok = false;
    dialogs.m_description = "new";
    dialogs.m_fileName = "renamed";
    c.doc.EditPictureInfo(picture);
    EXPECT_EQ(picture->GetBaseName(), "beach");
    EXPECT_EQ(picture->GetDescription(), "");
    EXPECT_FALSE(c.doc.IsModified());
    EXPECT_TRUE(view.m_updates.empty());
}

// A new file name is copied into the description only if that is empty and the name really
// changed. "old" to "new" fills it with "new", a description "kept" stays, and "same" to "same"
// leaves it empty. A change of case counts as a change.
TEST(ImageInfoFields, EditedFileNameBecomesTheEmptyDescription) {
    const struct {
        const char* description;
        const char* before;
        const char* after;
        const char* expected;
    } cases[] = {{"", "old", "new", "new"},
                 {"kept", "old", "new", "kept"},
                 {"", "same", "same", ""},
                 {"", "beach", "Beach", "Beach"}};
    for (const auto& c : cases) {
        ImageInfoFields fields;
        fields.description = c.description;
        fields.fileName = c.after;
        // The name after the edit is already in the fields; the argument is the name before it.
        fields.OnFileNameEdited(c.before);
        EXPECT_EQ(fields.description, c.expected) << c.before << " -> " << c.after;
    }
}

} // namespace
