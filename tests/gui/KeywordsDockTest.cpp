// View > Keywords: the catalogue's keyword tree, checked for the list's selection, and the
// changes made from it, each one step of the history.
#include "CatalogueListFixture.h"

#include "views/KeywordsDock.h"

#include <QTreeWidget>

namespace {

// Three pictures under a dock that follows their list: a has Places|France|Paris and sea, b has
// Places|Norway, and c has no keywords. The tags are set before the dock starts to follow the
// view.
class KeywordsDockOverTheList : public CatalogueList {
protected:
    void SetUp() override {
        Open({"a.jpg", "b.jpg", "c.jpg"});
        PictureTags tags;
        tags.keywords = {"Places|France|Paris", "sea"};
        catalogue->Picture("a")->SetTags(tags);
        tags.keywords = {"Places|Norway"};
        catalogue->Picture("b")->SetTags(tags);
        dock.Follow(view.get());
        dock.show();
        QApplication::processEvents();
    }
    // The dock is a member and outlives TearDown, so it lets go of the view before the base class
    // takes its part down.
    void TearDown() override {
        dock.Follow(nullptr);
        CatalogueList::TearDown();
    }
    // Each keyword of the tree with its check state: "Places|France=partly".
    QStringList Tree() const {
        // The iterator visits a parent before its children, and the full keyword path is read from
        // the item's data, not its text. The states read as all, some and none.
        QStringList shown;
        QTreeWidgetItemIterator it(dock.GetTree());
        for (; *it; ++it) {
            const Qt::CheckState state = (*it)->checkState(0);
            shown << (*it)->data(0, Qt::UserRole + 1).toString() + "=" +
                         (state == Qt::Checked            ? "all"
                          : state == Qt::PartiallyChecked ? "some"
                                                          : "none");
        }
        return shown;
    }
    const std::vector<std::string>& Keywords(const std::string& baseName) const {
        return catalogue->Picture(baseName)->GetTags().keywords;
    }

    KeywordsDock dock;
};

TEST_F(KeywordsDockOverTheList, ChecksEachKeywordForTheSelection) {
    EXPECT_EQ(Tree(), (QStringList{"Places=none", "Places|France=none", "Places|France|Paris=none",
                                   "Places|Norway=none", "sea=none"}));
    EXPECT_FALSE(dock.GetField()->isEnabled()) << "nothing selected to give a keyword to";
    Select("a");
    Select("b");
    // Places counts as all because both pictures have a keyword beneath it, though not the same
    // one. The others belong to one picture of the two.
    EXPECT_EQ(Tree(), (QStringList{"Places=all", "Places|France=some", "Places|France|Paris=some",
                                   "Places|Norway=some", "sea=some"}));
}

TEST_F(KeywordsDockOverTheList, CheckingGivesAndUncheckingTakesAwayInOneStep) {
    Select("a");
    Select("c");
    // findItems without the recursive flag searches the top level alone, which is enough for sea
    // and Places.
    QTreeWidgetItem* sea = dock.GetTree()->findItems("sea", Qt::MatchExactly).front();
    sea->setCheckState(0, Qt::Checked);
    QApplication::processEvents();
    EXPECT_EQ(Keywords("c"), std::vector<std::string>{"sea"});
    EXPECT_EQ(catalogue->doc.GetHistory().GetUndoName(), "Keywords");
    QTreeWidgetItem* places = dock.GetTree()->findItems("Places", Qt::MatchExactly).front();
    // Taking away a parent removes what lies beneath it: a loses Places|France|Paris and keeps
    // sea.
    places->setCheckState(0, Qt::Unchecked);
    QApplication::processEvents();
    EXPECT_EQ(Keywords("a"), std::vector<std::string>{"sea"});
    EXPECT_EQ(Keywords("b"), std::vector<std::string>{"Places|Norway"}) << "not selected";
    // Undoes the unchecking alone, so c still has the sea it was given before.
    ASSERT_TRUE(catalogue->doc.Undo());
    EXPECT_EQ(Keywords("a"), (std::vector<std::string>{"Places|France|Paris", "sea"}));

    // The field adds a new keyword, cleaned as velcat cleans one.
    QTest::keyClicks(dock.GetField(), " Boats | Ferries ");
    QTest::keyClick(dock.GetField(), Qt::Key_Return);
    EXPECT_EQ(Keywords("c"), (std::vector<std::string>{"Boats|Ferries", "sea"}));
    EXPECT_TRUE(dock.GetField()->text().isEmpty());
    EXPECT_TRUE(catalogue->prompt.Texts().empty());
}

TEST_F(KeywordsDockOverTheList, RenameAndRemoveReachEveryPicture) {
    // Nothing is selected here, so the changes cannot depend on the selection. The part below the
    // renamed keyword is kept: Paris moves along under Places|Europe|France.
    dock.RenameKeyword("Places|France", "Places|Europe|France");
    EXPECT_EQ(Keywords("a"), (std::vector<std::string>{"Places|Europe|France|Paris", "sea"}));
    EXPECT_EQ(catalogue->doc.GetHistory().GetUndoName(), "Rename Keyword");
    dock.RemoveFromCatalogue("Places");
    EXPECT_EQ(Keywords("a"), std::vector<std::string>{"sea"});
    EXPECT_TRUE(Keywords("b").empty());
    EXPECT_EQ(Tree(), QStringList{"sea=none"});
    ASSERT_TRUE(catalogue->doc.Undo());
    EXPECT_EQ(Keywords("b"), std::vector<std::string>{"Places|Norway"});
}

} // namespace
