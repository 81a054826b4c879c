// Nothing lost by a slip, in the windows: Delete moves to the Trash and Shift+Delete deletes for
// good, each after its question, in the list and in an image window; Edit > Undo and Redo name
// the edit and take it back through the menu and the keys, a deleted picture coming back into
// the list and leaving it again, and the undos that can no longer apply saying why and leaving
// every file, row and edit as it was.
#include "CatalogueListFixture.h"
#include "ShellFixture.h"

#include "app/CChildFrame.h"
#include "catalogue/storage/CatalogueLock.h"
#include "pictures/files/Trash.h"
#include "pictures/imaging/Image.h"
#include "support/Fixtures.h"
#include "support/TestRows.h"
#include "views/CImageViewer.h"
#include "views/Resource.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

// One row describes a way of deleting and serves both the list's and the image window's tests. The
// question for one picture is about b.jpg and the one for two names a.jpg and c.jpg, so the tests
// have to delete just those.
struct DeleteCase {
    const char* name;
    int command;
    std::string questionForOne;
    std::string questionForTwo;
    bool toTheTrash;
    // The item of the list's and the image window's context menus that runs the command.
    QString contextItem;
};

// Google Test finds this overload by the argument's type and prints the row's name in its
// messages; without it the struct would appear as raw bytes.
void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

const DeleteCase kDeleteCases[] = {
    {"ToTheTrash", ID_IMAGE_DELETE, "Move \"b.jpg\" to the Trash?",
     "Move these 2 images to the Trash?\n\na.jpg\nc.jpg", true, "Delete"},
    {"Permanently", ID_IMAGE_DELETE_PERMANENTLY,
     "Are you sure you want to permanently delete \"b.jpg\" from your hard drive?",
     "Are you sure you want to permanently delete these 2 images from your hard drive?\n\na.jpg\n"
     "c.jpg",
     false, "Delete Permanently"},
};

// Supplies the suffix of each test's name, so the names in the rows must be unique and made of
// letters, digits or underscores.
std::string Name(const testing::TestParamInfo<DeleteCase>& info) {
    return info.param.name;
}

// Triggers the menu's item of that text; false when it has none.
bool TriggerItem(QMenu& menu, const QString& text) {
    // Compares the whole text and looks only at the menu's own items, not inside submenus.
    // Separators are passed over. The first match is triggered and ends the search.
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->text() == text) {
            action->trigger();
            return true;
        }
    }
    return false;
}

class ListDelete : public CatalogueList, public testing::WithParamInterface<DeleteCase> {};

TEST_P(ListDelete, AsksForTheSelectionAndNoKeepsEverything) {
    const DeleteCase& c = GetParam();
    Open({"a.jpg", "b.jpg", "c.jpg"});
    Select("a");
    // Adds to the selection instead of replacing it, so two pictures are selected, as the question
    // for two expects.
    Select("c");
    catalogue->prompt.QueueAnswer(PromptAnswer::No);
    ASSERT_TRUE(view->GetCommands().Run(c.command));
    ASSERT_EQ(catalogue->prompt.GetShown().size(), 1u);
    EXPECT_EQ(catalogue->prompt.GetShown()[0].text, c.questionForTwo);
    // No is the default button, so a hasty Enter deletes nothing.
    EXPECT_EQ(catalogue->prompt.GetShown()[0].buttons, PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(Model().rowCount(), 3);
    EXPECT_TRUE(fixtures::Exists(catalogue->dir.File("a.jpg")));

    // Nothing is selected again: answering No has to leave the selection as well as the files, or
    // this second run would have no pictures to delete.
    catalogue->prompt.QueueAnswer(PromptAnswer::Yes);
    view->GetCommands().Run(c.command);
    EXPECT_EQ(FileColumn(), QStringList({"b"}));
    for (const char* name : {"a.jpg", "c.jpg"}) {
        EXPECT_FALSE(fixtures::Exists(catalogue->dir.File(name))) << name;
        // The file is gone from the folder in both cases. An entry in the Trash must exist after
        // Delete and must not after a permanent delete, hence the comparison with the flag.
        EXPECT_EQ(Trash::FindNewest(catalogue->dir.File(name)).has_value(), c.toTheTrash) << name;
    }

    // Drops the two questions asked so far, so that Texts holds only the one for the single
    // picture.
    catalogue->prompt.Clear();
    Select("b");
    catalogue->prompt.QueueAnswer(PromptAnswer::Yes);
    view->GetCommands().Run(c.command);
    EXPECT_EQ(catalogue->prompt.Texts(), std::vector<std::string>{c.questionForOne});
    EXPECT_EQ(Model().rowCount(), 0);
}

TEST_P(ListDelete, TheContextMenuAsksTheSameQuestionAndDeletesTheSameWay) {
    const DeleteCase& c = GetParam();
    Open({"a.jpg", "b.jpg"});
    Select("b");
    QMenu menu;
    // The menu is filled after the selection is made, as it would be on a right click, and its
    // item then runs the command on that selection.
    view->FillContextMenu(menu);
    catalogue->prompt.QueueAnswer(PromptAnswer::Yes);
    ASSERT_TRUE(TriggerItem(menu, c.contextItem));
    EXPECT_EQ(catalogue->prompt.Texts(), std::vector<std::string>{c.questionForOne});
    EXPECT_EQ(FileColumn(), QStringList({"a"}));
    EXPECT_FALSE(fixtures::Exists(catalogue->dir.File("b.jpg")));
    EXPECT_EQ(Trash::FindNewest(catalogue->dir.File("b.jpg")).has_value(), c.toTheTrash);
}

INSTANTIATE_TEST_SUITE_P(Both, ListDelete, testing::ValuesIn(kDeleteCases), Name);

class ViewerDelete : public testing::TestWithParam<DeleteCase> {
protected:
    ViewerDelete() {
        // The area is shown and its events processed before a test opens frames in it, so they are
        // laid out in a visible area of a known size.
        area.resize(1000, 800);
        area.show();
        QCoreApplication::processEvents();
    }
    QMdiArea area;
};

TEST_P(ViewerDelete, AsksForItsPictureAndClosesOnlyItsWindow) {
    const DeleteCase& c = GetParam();
    GuiCatalogue catalogue({"b.jpg", "c.jpg"});
    // A QPointer turns null when its window is destroyed, which is how the test tells a closed
    // frame from an open one without touching freed memory.
    QPointer<QMdiSubWindow> frameB = OpenViewerFrame(area, catalogue.doc, catalogue.Picture("b"));
    QPointer<QMdiSubWindow> frameC = OpenViewerFrame(area, catalogue.doc, catalogue.Picture("c"));
    catalogue.prompt.QueueAnswer(PromptAnswer::No);
    ASSERT_TRUE(ViewerOf(frameB)->GetCommands().Run(c.command));
    EXPECT_EQ(catalogue.prompt.Texts(), std::vector<std::string>{c.questionForOne});
    // Carries out pending deleteLater calls. Without this, a window wrongly closed after No would
    // still exist at the next check, and the one closed after Yes would not be gone yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(frameB.isNull());
    EXPECT_NE(catalogue.Picture("b"), nullptr);

    catalogue.prompt.QueueAnswer(PromptAnswer::Yes);
    ViewerOf(frameB)->GetCommands().Run(c.command);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frameB.isNull());
    // The other image window on the same document has to outlive the deletion and keep its own
    // picture.
    ASSERT_FALSE(frameC.isNull());
    EXPECT_EQ(ViewerOf(frameC)->GetPicture(), catalogue.Picture("c"));
    EXPECT_EQ(catalogue.Picture("b"), nullptr);
    EXPECT_FALSE(fixtures::Exists(catalogue.dir.File("b.jpg")));
    EXPECT_EQ(Trash::FindNewest(catalogue.dir.File("b.jpg")).has_value(), c.toTheTrash);
}

TEST_P(ViewerDelete, TheContextMenuAsksTheSameQuestionAndDeletesTheSameWay) {
    const DeleteCase& c = GetParam();
    GuiCatalogue catalogue({"b.jpg"});
    QPointer<QMdiSubWindow> frame = OpenViewerFrame(area, catalogue.doc, catalogue.Picture("b"));
    QMenu menu;
    ViewerOf(frame)->FillContextMenu(menu);
    catalogue.prompt.QueueAnswer(PromptAnswer::Yes);
    ASSERT_TRUE(TriggerItem(menu, c.contextItem));
    EXPECT_EQ(catalogue.prompt.Texts(), std::vector<std::string>{c.questionForOne});
    // The frame closes through a deferred delete, so it has to be delivered before the QPointer is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(catalogue.Picture("b"), nullptr);
    EXPECT_EQ(Trash::FindNewest(catalogue.dir.File("b.jpg")).has_value(), c.toTheTrash);
}

INSTANTIATE_TEST_SUITE_P(Both, ViewerDelete, testing::ValuesIn(kDeleteCases), Name);

// The whole program on a catalogue of a.jpg, b.jpg and c.jpg, its list window active and the
// main window's keys live.
class UndoInTheShell : public testing::Test {
protected:
    // As the tests press keys, opening the catalogue is not enough: the main window must be active
    // and the list must have the focus. Key sends to the focus widget, and without an active
    // window there would be none.
    void SetUp() override {
        ASSERT_TRUE(shell.Start());
        doc = shell.Open(catalogue.FilePath());
        ASSERT_NE(doc, nullptr);
        listFrame = shell.Active();
        ASSERT_NE(listFrame, nullptr);
        list = qobject_cast<CVelView*>(listFrame->GetViewWidget());
        ASSERT_NE(list, nullptr);
        shell.Frame().activateWindow();
        QApplication::setActiveWindow(&shell.Frame());
        list->GetItemView()->setFocus();
    }

    // Goes from name to picture, to slot, to row, afresh at each call, because deleting and
    // restoring pictures moves the rows and an index kept from before could point at another
    // picture.
    QModelIndex Item(const std::string& baseName) const {
        const int row = list->GetModel()->RowOfSlot(doc->FindSlot(doc->FindPicture(baseName)));
        return list->GetModel()->index(row, PictureListModel::ImageColumn);
    }
    void SelectOnly(const std::string& baseName) const {
        // Through the selection model: the view's own setCurrentIndex reads the keyboard's
        // modifiers, which the keys of an earlier test may have left pressed.
        list->GetSelectionModel()->setCurrentIndex(
            Item(baseName), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Includes the shortcut after the tab, so the expected texts check the key shown in the menu
    // as well as the edit's name.
    std::string Text(int id) { return shell.Frame().GetAction(id)->text().toStdString(); }
    // Sends the key to whatever has the focus, as typing would, so the test covers the shortcut's
    // way to the command and not just the command.
    void Key(int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    // Ctrl+Z in the list window, brought to the front first.
    void UndoInTheList() {
        shell.Frame().ActivateFrame(listFrame);
        ASSERT_EQ(shell.Active(), listFrame);
        list->GetItemView()->setFocus();
        Key(Qt::Key_Z, Qt::ControlModifier);
    }
    // The file names in the order of the rows, without their extensions, so a comparison covers
    // which pictures are listed and where.
    QStringList Rows() const {
        QStringList rows;
        for (int row = 0; row < list->GetModel()->rowCount(); ++row)
            rows << list->GetModel()->index(row, PictureListModel::FileColumn).data().toString();
        return rows;
    }

    // Declared before the shell, so that it is destroyed after it and its files are there for as
    // long as the program runs.
    CatalogueOnDisk catalogue;
    ShellFixture shell;
    CVelDoc* doc = nullptr;
    CChildFrame* listFrame = nullptr;
    CVelView* list = nullptr;
};

TEST_F(UndoInTheShell, TheMenuNamesTheEditAndTheKeysTakeItBackAndMakeItAgain) {
    EXPECT_FALSE(shell.Enabled(ID_EDIT_UNDO));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "&Undo\tCtrl+Z");
    // Edits through the model, as the label editor does when it commits; the image column's text
    // is the description.
    ASSERT_TRUE(list->GetModel()->setData(Item("a"), "Harbour", Qt::EditRole));
    // Followed at once, without the event loop.
    EXPECT_TRUE(shell.Enabled(ID_EDIT_UNDO));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "&Undo Description\tCtrl+Z");
    EXPECT_FALSE(shell.Enabled(ID_EDIT_REDO));

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->FindPicture("a")->GetDescription(), "");
    // A picture without a description shows its file name instead, so the undone edit is visible
    // in the row too.
    EXPECT_EQ(Item("a").data(Qt::DisplayRole).toString(), "a.jpg");
    // That was the only edit, so Undo is disabled again and its text loses the edit's name, while
    // Redo takes it over.
    EXPECT_FALSE(shell.Enabled(ID_EDIT_UNDO));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "&Undo\tCtrl+Z");
    EXPECT_EQ(Text(ID_EDIT_REDO), "&Redo Description\tCtrl+Shift+Z");

    // Both Ctrl+Y and Ctrl+Shift+Z redo. After the first, one more undo is needed so that the
    // second has something to make again.
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc->FindPicture("a")->GetDescription(), "Harbour");
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc->FindPicture("a")->GetDescription(), "Harbour");
    // An undo or redo that succeeds asks nothing and reports nothing.
    EXPECT_TRUE(shell.prompt.GetShown().empty());
}

TEST_F(UndoInTheShell, ADeletedPictureComesBackIntoTheListWithItsDescriptionAndThumbnails) {
    CPicture* b = doc->FindPicture("b");
    // Gives the picture something that is not in its file name, to prove that undo restores its
    // entry and not just the file.
    b->SetDescription("The boats");
    const std::string path = catalogue.dir.File("b.jpg");
    // The bytes are kept to show that the file comes back unchanged, not decoded and written anew.
    const auto bytes = fixtures::ReadFile(path);
    SelectOnly("b");
    shell.prompt.QueueAnswer(PromptAnswer::Yes);
    Key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(shell.prompt.Texts(), std::vector<std::string>{"Move \"b.jpg\" to the Trash?"});
    shell.prompt.Clear();
    ASSERT_EQ(doc->FindPicture("b"), nullptr);
    EXPECT_EQ(Text(ID_EDIT_UNDO), "&Undo Delete\tCtrl+Z");

    Key(Qt::Key_Z, Qt::ControlModifier);
    // Looked up again because the delete took the picture out of the document; the earlier pointer
    // must not be used any more.
    CPicture* back = doc->FindPicture("b");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDescription(), "The boats");
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
    // Both thumbnail sizes have to be back as well, or the restored row would have nothing to
    // show.
    EXPECT_TRUE(fixtures::Exists(catalogue.dir.File("THUMB100/b_THUMB100.jpg")));
    EXPECT_TRUE(fixtures::Exists(catalogue.dir.File("THUMB400/b_THUMB400.jpg")));
    EXPECT_TRUE(Item("b").isValid());
    EXPECT_EQ(list->GetModel()->rowCount(), 3);
    // Undo moves the file out of the Trash instead of copying it, so no entry is left behind.
    EXPECT_FALSE(Trash::FindNewest(path));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Text(ID_EDIT_REDO), "&Redo Delete\tCtrl+Shift+Z");

    // Redo sends it to the Trash again, without a second question, and Undo brings it back.
    shell.prompt.Clear();
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc->FindPicture("b"), nullptr);
    EXPECT_EQ(Rows(), QStringList({"a", "c"}));
    EXPECT_FALSE(fixtures::Exists(path));
    const auto entry = Trash::FindNewest(path);
    // Stops the test if there is no entry, since the next line reads through it.
    ASSERT_TRUE(entry);
    EXPECT_EQ(fixtures::ReadFile(entry->trashedFile), bytes);
    EXPECT_EQ(Text(ID_EDIT_UNDO), "&Undo Delete\tCtrl+Z");
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(doc->FindPicture("b"), nullptr);
    EXPECT_EQ(doc->FindPicture("b")->GetDescription(), "The boats");
    // The picture returns to its old place between the other two and is not added at the end.
    EXPECT_EQ(Rows(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
    EXPECT_TRUE(shell.prompt.GetShown().empty());
}

TEST_F(UndoInTheShell, AnUndoThatCanNoLongerApplySaysWhyAndChangesNothing) {
    SelectOnly("b");
    shell.prompt.QueueAnswer(PromptAnswer::Yes);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_IMAGE_DELETE));
    // Another file now occupies the deleted picture's path. Its bytes are kept so that the test
    // can show that undo did not overwrite it.
    const auto newcomer = fixtures::WriteJpeg(catalogue.dir.File("b.jpg"), 16, 16);
    shell.prompt.Clear();

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shell.prompt.Texts(),
              std::vector<std::string>{"Could not undo Delete: " + catalogue.dir.File("b.jpg") +
                                       "\n\nFile exists already."});
    EXPECT_EQ(fixtures::ReadFile(catalogue.dir.File("b.jpg")), newcomer);
    EXPECT_EQ(doc->FindPicture("b"), nullptr);
    EXPECT_EQ(list->GetModel()->rowCount(), 2);
    // The deleted picture still waits in the Trash and Undo is still offered, so the edit can be
    // taken back once the path is free.
    EXPECT_TRUE(Trash::FindNewest(catalogue.dir.File("b.jpg")));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "&Undo Delete\tCtrl+Z");
}

// Every file under the directory with its bytes, but for the catalogue's lock, which a rename
// leaves behind empty, and the thumbnails: after another program changed a picture, the folder
// it follows has them made again whenever its watcher reports, which may fall between two looks.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::string& dir) {
    // Keyed by the path relative to the directory, so comparing two snapshots reveals added,
    // missing and renamed files as well as changed bytes.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto entry = fs::recursive_directory_iterator(dir); entry != fs::end(entry); ++entry) {
        const std::string name = entry->path().filename().string();
        if (entry->is_directory() && (name == "THUMB100" || name == "THUMB400")) {
            // Keeps the iterator from descending into this directory; the loop then goes on with
            // the entry after it.
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->is_regular_file() && name != CatalogueLock::kLockFileName)
            files[fs::relative(entry->path(), dir).string()] =
                fixtures::ReadFile(entry->path().string());
    }
    return files;
}

// Declared ahead because the rows hold functions that take this class, while the class itself
// needs the finished row type as its parameter.
class RefusedUndoInTheShell;

// An edit made through the windows, what another program did since, and the reason the undo
// must give for refusing.
struct RefusedCase {
    const char* name;
    // Takes a member function such as TurnA as well as a lambda: std::function calls the member on
    // the object passed as its argument.
    std::function<void(RefusedUndoInTheShell&)> edit;
    std::function<void(RefusedUndoInTheShell&)> since;
    std::string message; // DIR stands for the catalogue directory
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

// The helpers are public because the rows below take their addresses, and their lambdas call File,
// from outside the class.
class RefusedUndoInTheShell : public UndoInTheShell,
                              public testing::WithParamInterface<RefusedCase> {
public:
    // Leaves the image window active, so the test has to return to the list before it presses
    // Ctrl+Z.
    void TurnA() {
        shell.Frame().OpenImageWindow(*doc, *doc->FindPicture("a"));
        ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_IMAGE_ROTATE90));
    }
    void DeleteB() {
        SelectOnly("b");
        // The answer has to be waiting before the command runs; the question itself is cleared
        // later by the test.
        shell.prompt.QueueAnswer(PromptAnswer::Yes);
        ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_IMAGE_DELETE));
    }
    void RenameAToShore() {
        // Has to stay in scope until the double click is over, because the dialog opens during it
        // and is answered by this script.
        ScriptedDialogs dialogs;
        dialogs.onImage = [](ImageInfoFields& fields) {
            // The name is given without an extension; the file becomes shore.jpg, as the message
            // in the last row shows.
            fields.fileName = "shore";
            return true;
        };
        shell.Frame().OpenImageWindow(*doc, *doc->FindPicture("a"));
        // Makes sure the double click below lands in the image window and not in the list.
        ASSERT_NE(shell.Active(), listFrame);
        // Image Information, as a double click in the image window opens it.
        QTest::mouseDClick(shell.Active()->GetViewWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        // Shows that the dialog really opened; otherwise the edit would be missing and the failure
        // would turn up later, far from its cause.
        ASSERT_EQ(dialogs.imageRuns, 1);
        ASSERT_NE(doc->FindPicture("shore"), nullptr);
    }
    std::string File(const std::string& name) const { return catalogue.dir.File(name); }
};

TEST_P(RefusedUndoInTheShell, SaysWhyAndLeavesEverythingAsItIs) {
    const RefusedCase& c = GetParam();
    c.edit(*this);
    c.since(*this);
    // Taken after the other program's change, so that change belongs to the state the refused undo
    // has to preserve.
    const auto files = Snapshot(catalogue.dir.Path());
    const QStringList rows = Rows();
    const std::string undoName = Text(ID_EDIT_UNDO);
    const bool modified = doc->IsModified();
    // Removes the question that DeleteB asked, leaving only the refusal to compare.
    shell.prompt.Clear();

    UndoInTheList();
    EXPECT_EQ(shell.prompt.Texts(),
              std::vector<std::string>{fixtures::WithDirectory(c.message, catalogue.dir.Path())});
    EXPECT_EQ(Snapshot(catalogue.dir.Path()), files);
    EXPECT_EQ(Rows(), rows);
    // Compared with the value from before, not with a fixed one, since the edit itself may have
    // set the flag; the refused undo must not alter it either way.
    EXPECT_EQ(doc->IsModified(), modified);
    // The edit waits in the menu for the obstacle to go.
    EXPECT_EQ(Text(ID_EDIT_UNDO), undoName);
    EXPECT_TRUE(shell.Enabled(ID_EDIT_UNDO));
}

// The first two rows spoil a turned file, by changing it and by removing it. The third empties the
// Trash entry and the fourth occupies the name that the rename would go back to. Each gives its
// own reason, and the rename's message names both paths.
INSTANTIATE_TEST_SUITE_P(
    CanNoLongerApply, RefusedUndoInTheShell,
    testing::Values(
        RefusedCase{"TurnedFileChangedByAnotherProgram", &RefusedUndoInTheShell::TurnA,
                    [](RefusedUndoInTheShell& t) { fixtures::WriteJpeg(t.File("a.jpg"), 40, 40); },
                    "Could not undo Rotate: DIR/a.jpg\n\nThe file was changed by another "
                    "program since."},
        RefusedCase{"TurnedFileRemoved", &RefusedUndoInTheShell::TurnA,
                    [](RefusedUndoInTheShell& t) { fs::remove(t.File("a.jpg")); },
                    "Could not undo Rotate: DIR/a.jpg\n\nFile not found."},
        RefusedCase{"TrashEntryGone", &RefusedUndoInTheShell::DeleteB,
                    [](RefusedUndoInTheShell& t) {
                        const auto entry = Trash::FindNewest(t.File("b.jpg"));
                        // An ASSERT inside a lambda ends only the lambda, which has to return
                        // void; here it guards the use of the entry on the next line.
                        ASSERT_TRUE(entry);
                        fs::remove(entry->trashedFile);
                    },
                    "Could not undo Delete: DIR/b.jpg\n\nThe file is no longer in the Trash."},
        RefusedCase{"OldNameTaken", &RefusedUndoInTheShell::RenameAToShore,
                    [](RefusedUndoInTheShell& t) { fixtures::WriteJpeg(t.File("a.jpg"), 40, 40); },
                    "Could not rename file 'DIR/shore.jpg' to 'DIR/a.jpg'\n\nFile exists "
                    "already."}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(UndoInTheShell, ATurnInAnImageWindowIsUndoneFromTheList) {
    CPicture* a = doc->FindPicture("a");
    shell.Frame().OpenImageWindow(*doc, *a);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_IMAGE_ROTATE90));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "&Undo Rotate\tCtrl+Z");
    // Reads the size from the picture's image at each call and gives the lease back on return, so
    // that no lease is held while the undo changes the file.
    const auto sizeOf = [a] {
        const ImageLease image = a->LeaseImage();
        return QSize(image->GetWidth(), image->GetHeight());
    };
    // The picture is 48 by 32, so a quarter turn swaps the sides to 32 by 48 and the undo swaps
    // them back.
    EXPECT_EQ(sizeOf(), QSize(32, 48));

    // The turn belongs to the document and not to the window it was made in, so the list can undo
    // it while the image window is still open.
    shell.Frame().ActivateFrame(listFrame);
    ASSERT_EQ(shell.Active(), listFrame);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_EDIT_UNDO));
    EXPECT_EQ(sizeOf(), QSize(48, 32));
    EXPECT_EQ(Text(ID_EDIT_REDO), "&Redo Rotate\tCtrl+Shift+Z");
    EXPECT_TRUE(shell.prompt.GetShown().empty());
}

// The same two keys mean different things depending on the focus. In the list they ask before
// deleting the picture, but in the label editor they have to stay ordinary text editing.
TEST_F(UndoInTheShell, DeleteAndShiftDeleteAskInTheListAndCutInTheLabelEditor) {
    SelectOnly("a");
    // Answering No keeps a.jpg in the catalogue and selected, so the second key can ask about the
    // same picture.
    shell.prompt.QueueAnswer(PromptAnswer::No);
    Key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(shell.prompt.Texts(), std::vector<std::string>{"Move \"a.jpg\" to the Trash?"});
    shell.prompt.Clear();
    shell.prompt.QueueAnswer(PromptAnswer::No);
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(shell.prompt.Texts(),
              std::vector<std::string>{
                  "Are you sure you want to permanently delete \"a.jpg\" from your hard drive?"});
    shell.prompt.Clear();

    list->GetItemView()->edit(Item("a"));
    // The view creates the line edit as its own child when editing starts, so it can be found only
    // after the call to edit.
    QLineEdit* editor = list->GetItemView()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText("Harbour");
    editor->selectAll();
    // Shift+Delete is a cut in a line edit: the text leaves the field and arrives on the
    // clipboard. If the list's command took the key, the text would stay and a question would
    // appear.
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "Harbour");
    editor->setText("Harbour");
    // With the cursor at the start and nothing selected, Delete removes the character after it, so
    // "Harbour" becomes "arbour".
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), "arbour");
    EXPECT_TRUE(shell.prompt.GetShown().empty());
    // Neither key reached the delete command: no question was asked and the picture is still in
    // the document.
    EXPECT_NE(doc->FindPicture("a"), nullptr);
}

} // namespace
