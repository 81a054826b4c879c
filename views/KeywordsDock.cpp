/*
 * Shows the followed list's catalogue as a tree of keywords and turns clicks in it into tag edits.
 * Refresh rebuilds the whole tree whenever the list's selection or rows change, and a check box
 * the user toggles comes back through OnItemChanged. Every edit ends in ChangeKeywords, which
 * hands CVelDoc::TagPictures a function from a picture's old keywords to its new ones. m_bFilling
 * keeps Refresh's own writes to the items from being taken for the user's.
 */
#include "views/KeywordsDock.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/text/Utf8Text.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/QtText.h"

#include <QCompleter>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Holds the keyword with all its levels, since an item's text is only the last one: two items may
// both read "Rome" under different parents.
constexpr int kKeywordRole = Qt::UserRole + 1;

std::string KeywordOf(const QTreeWidgetItem* item) {
    return ToStdString(item->data(0, kKeywordRole).toString());
}

// A keyword as the user typed it, cleaned as velcat cleans its own.
std::string Cleaned(const QString& text) {
    return PictureTags::CleanKeyword(Utf8Text::ToXmlText(ToStdString(text)));
}

} // namespace

KeywordsDock::KeywordsDock(QWidget* parent)
    : QDockWidget(QTr("Keywords"), parent), m_pField(new QLineEdit), m_pTree(new QTreeWidget) {
    setObjectName("KeywordsDock");
    m_pField->setObjectName("KeywordField");
    m_pField->setPlaceholderText(QTr("Add a keyword to the selection"));
    // Refresh casts the completer's model back to QStringListModel to replace its strings, so the
    // type has to stay the same in both places. Matching anywhere in the text lets a lower level
    // be found without typing the levels above it.
    auto* completer = new QCompleter(new QStringListModel(m_pField), m_pField);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    m_pField->setCompleter(completer);
    m_pTree->setObjectName("KeywordTree");
    m_pTree->setHeaderHidden(true);
    m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_pField);
    layout->addWidget(m_pTree);
    setWidget(contents);

    // An entry that cleans to nothing is left in the field and changes no picture.
    connect(m_pField, &QLineEdit::returnPressed, this, [this] {
        const std::string keyword = Cleaned(m_pField->text());
        if (keyword.empty())
            return;
        AddToSelection(keyword);
        m_pField->clear();
    });
    connect(m_pTree, &QTreeWidget::itemChanged, this, &KeywordsDock::OnItemChanged);
    connect(m_pTree, &QWidget::customContextMenuRequested, this, &KeywordsDock::ShowContextMenu);
    // Refresh returns early while the dock is hidden, so the tree can be out of date by the time
    // it is shown.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            Refresh();
    });
}

// Only the connections to the previous list are dropped; those to the dock's own field and tree
// are made once in the constructor and stay. Following the same view again returns at once, so its
// signals are never connected twice.
void KeywordsDock::Follow(CVelView* view) {
    if (view == m_pView)
        return;
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_pView = view;
    if (view) {
        const auto refresh = [this] { Refresh(); };
        PictureListModel* model = view->GetModel();
        m_connections = {
            connect(view->GetSelectionModel(), &QItemSelectionModel::selectionChanged, this,
                    refresh),
            connect(model, &QAbstractItemModel::dataChanged, this, refresh),
            connect(model, &QAbstractItemModel::modelReset, this, refresh),
            connect(model, &QAbstractItemModel::rowsInserted, this, refresh),
            connect(model, &QAbstractItemModel::rowsRemoved, this, refresh),
        };
    }
    Refresh();
}

// m_pView is a QPointer and turns null when the view is destroyed, so callers have to take null as
// "no catalogue".
CVelDoc* KeywordsDock::Document() const {
    return m_pView ? m_pView->GetVelDoc() : nullptr;
}

// Rows are positions in the list as shown, while the document is addressed by slot, so each
// selected row is translated through the model.
std::vector<int> KeywordsDock::SelectedSlots() const {
    std::vector<int> slotsOfRows;
    if (!m_pView)
        return slotsOfRows;
    for (const int row : m_pView->GetSelectedRows())
        slotsOfRows.push_back(m_pView->GetModel()->SlotOfRow(row));
    return slotsOfRows;
}

void KeywordsDock::Refresh() {
    // A hidden dock costs a hundred thousand pictures nothing; it is filled when shown.
    if (isHidden())
        return;
    // Setting an item's text, data, flags or check state emits itemChanged. Without this flag each
    // of those would reach OnItemChanged and tag the selected pictures.
    m_bFilling = true;
    m_pTree->clear();
    const CVelDoc* document = Document();
    std::vector<std::string> keywords;
    if (document) {
        for (const CPicture* picture : document->GetPictures())
            keywords.insert(keywords.end(), picture->GetTags().keywords.begin(),
                            picture->GetTags().keywords.end());
    }
    // These point into the document's own tags and are used only within this call. A slot without
    // a picture is skipped, so the counts below compare with the pictures found, not with the rows
    // selected.
    std::vector<const PictureTags*> selected;
    if (document) {
        for (const int slot : SelectedSlots()) {
            if (const CPicture* picture = document->GetPictureInSlot(slot))
                selected.push_back(&picture->GetTags());
        }
    }
    QStringList texts;
    std::map<std::string, QTreeWidgetItem*> items;
    // Sorted, so every keyword comes after the levels above it.
    for (const std::string& keyword : PictureTags::WithAncestors(keywords)) {
        // For "Places|Italy|Rome" the name is "Rome" and the parent is looked up as
        // "Places|Italy". items.at would throw if that level had not been added before, which is
        // why the ancestors are needed in the list and the order matters.
        const std::size_t last = keyword.rfind(PictureTags::kLevelSeparator);
        const std::string name = last == std::string::npos ? keyword : keyword.substr(last + 1);
        auto* item = last == std::string::npos
                         ? new QTreeWidgetItem(m_pTree)
                         : new QTreeWidgetItem(items.at(keyword.substr(0, last)));
        items[keyword] = item;
        item->setText(0, ToQString(name));
        item->setData(0, kKeywordRole, ToQString(keyword));
        // Counts pictures, not keywords: the break stops a picture with both "Places|Rome" and
        // "Places|Oslo" from counting twice for "Places". With three pictures selected and two
        // holding it, "Places" becomes partly checked.
        std::size_t holding = 0;
        for (const PictureTags* tags : selected) {
            for (const std::string& each : tags->keywords) {
                if (PictureTags::IsUnder(each, keyword)) {
                    ++holding;
                    break;
                }
            }
        }
        // With nothing selected there is no picture to tag, so the boxes cannot be toggled.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                       (selected.empty() ? Qt::NoItemFlags : Qt::ItemIsUserCheckable));
        // Zero is tested first because an empty selection makes holding and selected.size() both
        // 0, which would otherwise show every keyword as checked.
        item->setCheckState(0, holding == 0                 ? Qt::Unchecked
                               : holding == selected.size() ? Qt::Checked
                                                            : Qt::PartiallyChecked);
        texts << ToQString(keyword);
    }
    // clear() discarded the old items along with their expanded state, so each rebuild opens the
    // whole tree.
    m_pTree->expandAll();
    static_cast<QStringListModel*>(m_pField->completer()->model())->setStringList(texts);
    m_pField->setEnabled(!selected.empty());
    m_bFilling = false;
}

// Qt turns a partly checked box into a checked one on a click, so that click gives the keyword to
// the whole selection. The keyword is copied out of the item because the item may be gone when the
// posted call runs.
void KeywordsDock::OnItemChanged(QTreeWidgetItem* item) {
    if (m_bFilling)
        return;
    const std::string keyword = KeywordOf(item);
    // Posted: the tree is built again on the change, under the item that called.
    QMetaObject::invokeMethod(
        this,
        [this, keyword, checked = item->checkState(0) == Qt::Checked] {
            if (checked)
                AddToSelection(keyword);
            else
                RemoveFromSelection(keyword);
        },
        Qt::QueuedConnection);
}

// Only the keywords are replaced; the rest of each picture's tags goes back as it came. `name`
// labels the step in the history. Without a document nothing happens.
void KeywordsDock::ChangeKeywords(const std::vector<int>& slotsChanged, const Keywords& change,
                                  const std::string& name) {
    if (CVelDoc* document = Document())
        document->TagPictures(
            slotsChanged,
            [&](PictureTags tags) {
                tags.keywords = change(tags.keywords);
                return tags;
            },
            name);
}

std::vector<int> KeywordsDock::EverySlot() const {
    std::vector<int> every;
    if (const CVelDoc* document = Document()) {
        for (int slot = 0; slot < document->GetPictureCount(); ++slot)
            every.push_back(slot);
    }
    return every;
}

// The new keyword is appended and the whole list then goes through MergeKeywords, so that
// function, not this one, decides how a keyword the picture already has is treated.
void KeywordsDock::AddToSelection(const std::string& keyword) {
    ChangeKeywords(
        SelectedSlots(),
        [&](std::vector<std::string> keywords) {
            keywords.push_back(keyword);
            return PictureTags::MergeKeywords({}, keywords);
        },
        Tr("Keywords"));
}

void KeywordsDock::RemoveFromSelection(const std::string& keyword) {
    ChangeKeywords(
        SelectedSlots(),
        [&](const std::vector<std::string>& keywords) {
            return PictureTags::Without(keywords, keyword);
        },
        Tr("Keywords"));
}

// Both arguments are full keywords, so renaming "Places|Rome" to "Travel|Rome" moves it under
// another parent. An empty or unchanged name returns before TagPictures is called, leaving no step
// in the history.
void KeywordsDock::RenameKeyword(const std::string& keyword, const std::string& name) {
    if (name.empty() || name == keyword)
        return;
    ChangeKeywords(
        EverySlot(),
        [&](const std::vector<std::string>& keywords) {
            return PictureTags::Renamed(keywords, keyword, name);
        },
        Tr("Rename Keyword"));
}

// Works on every slot whatever is selected or filtered out of the list, unlike
// RemoveFromSelection, which makes the same change to the selected pictures only.
void KeywordsDock::RemoveFromCatalogue(const std::string& keyword) {
    ChangeKeywords(
        EverySlot(),
        [&](const std::vector<std::string>& keywords) {
            return PictureTags::Without(keywords, keyword);
        },
        Tr("Remove Keyword"));
}

void KeywordsDock::ShowContextMenu(const QPoint& position) {
    QTreeWidgetItem* item = m_pTree->itemAt(position);
    if (!item || !Document())
        return;
    // Taken as a string, not kept as the item: the menu and the dialog run their own event loops,
    // during which a Refresh may delete the item.
    const std::string keyword = KeywordOf(item);
    QMenu menu(this);
    menu.addAction(QTr("Rename..."), this, [this, keyword] {
        bool accepted = false;
        const QString name = QInputDialog::getText(
            this, QTr("Rename Keyword"), QTr("New name (levels joined by |):"), QLineEdit::Normal,
            ToQString(keyword), &accepted);
        if (accepted)
            RenameKeyword(keyword, Cleaned(name));
    });
    menu.addAction(QTr("Remove from Catalogue"), this,
                   [this, keyword] { RemoveFromCatalogue(keyword); });
    // The position arrives in the viewport's coordinates, the same that itemAt expects, so it is
    // mapped from the viewport and not from the tree or the dock.
    menu.exec(m_pTree->viewport()->mapToGlobal(position));
}
