/*
 * Shows folders below a set of roots as a tree that reads the disk one level at a time. Items hold
 * their path, the folder's identity and whether their children were read; expanding an item, by
 * the user or on the way to a folder being selected, fills it once. Any change of the roots
 * rebuilds the whole tree, which drops its expansion and selection. Clicks and Enter either
 * announce a folder to the outside or open it in the tree, and changes made through the context
 * menu are announced so that the roots can be kept elsewhere.
 */
#include "views/FolderDock.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/questions/IDirectoryChooser.h"
#include "catalogue/search/FolderTree.h"
#include "catalogue/storage/CatalogueReader.h"
#include "framework/PathNames.h"
#include "views/QtText.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>
#include <sys/stat.h>

namespace {

constexpr int kPathRole = Qt::UserRole;
// Whether the item's children have been read; an item not yet read carries one empty child,
// so the tree shows it can be opened.
constexpr int kFilledRole = Qt::UserRole + 1;
// The folder's device and inode, so that a link back to a folder above is not shown inside it.
constexpr int kIdentityRole = Qt::UserRole + 2;

std::string PathOf(const QTreeWidgetItem* item) {
    return item ? ToStdString(item->data(0, kPathRole).toString()) : std::string();
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// As stat follows links, a link has the identity of the folder it points to, which is what lets a
// loop be recognised. The result is empty when the folder can't be read.
QString IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return QString("%1:%2").arg(info.st_dev).arg(info.st_ino);
}

bool IsAncestorOrSelf(const QTreeWidgetItem* item, const QString& identity) {
    for (; item; item = item->parent()) {
        if (item->data(0, kIdentityRole).toString() == identity)
            return true;
    }
    return false;
}

// The check for a slash keeps "/a/bc" from counting as inside "/a/b"; a root that itself ends in a
// slash, such as "/", needs no second one. The root must not be empty when the path isn't, as its
// last character is read.
bool IsInside(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            (root.back() == '/' || path[root.size()] == '/'));
}

} // namespace

FolderDock::FolderDock(QWidget* parent) : QDockWidget(QTr("Folders"), parent) {
    // The main window's saved layout finds the dock again by this name.
    setObjectName("FolderDock");
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName("FolderTree");
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(m_pTree);
    connect(m_pTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { FillChildren(item); });
    // A click, or Enter on the current folder; opening an open catalogue only brings it forward.
    connect(m_pTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Activate(item); });
    connect(m_pTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Activate(item); });
    connect(m_pTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowContextMenu(position); });
}

void FolderDock::Activate(QTreeWidgetItem* item) {
    const std::string path = PathOf(item);
    // A folder of folders (a year, say) is no catalogue: it opens in the tree instead of
    // becoming an empty catalogue window.
    if (IsRegularFile(JoinPath(path, CVelDoc::kCatalogueFileName)) ||
        FolderTree::HoldsPictures(path))
        emit FolderActivated(ToQString(path));
    else
        item->setExpanded(true);
}

// Keeps the given order and drops empty and repeated roots. It doesn't emit RootsChanged; the
// callers that act for the user do that themselves.
void FolderDock::SetRoots(const std::vector<std::string>& roots) {
    m_roots.clear();
    for (const std::string& root : roots) {
        const std::string trimmed = TrimDirectory(root);
        if (!trimmed.empty() && std::find(m_roots.begin(), m_roots.end(), trimmed) == m_roots.end())
            m_roots.push_back(trimmed);
    }
    // Deletes all items, so no item pointer may be kept across a call of SetRoots.
    m_pTree->clear();
    for (const std::string& root : m_roots)
        m_pTree->addTopLevelItem(MakeItem(root, ToQString(root)));
}

// Returns an item without a parent, which the caller must add to the tree. It starts out unread,
// with the empty child that makes it expandable.
QTreeWidgetItem* FolderDock::MakeItem(const std::string& path, const QString& shownName) {
    auto* item = new QTreeWidgetItem(QStringList{shownName});
    item->setData(0, kPathRole, ToQString(path));
    item->setData(0, kIdentityRole, IdentityOf(path));
    item->setToolTip(0, ToQString(path));
    const std::string catalogue = JoinPath(path, CVelDoc::kCatalogueFileName);
    if (IsRegularFile(catalogue)) {
        int code = 0;
        std::string reason;
        // A catalogue that can't be parsed just adds no name; the folder is still bold because the
        // file exists. With a name, "2019" becomes "2019 — Summer".
        const auto content = CatalogueReader::Parse(catalogue, code, reason);
        const std::string name = content ? content->name.value_or("") : std::string();
        if (!name.empty())
            item->setText(0, shownName + QString::fromUtf8(" \u2014 ") + ToQString(name));
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
    }
    item->setData(0, kFilledRole, false);
    item->addChild(new QTreeWidgetItem());
    return item;
}

// Works once per item: folders made on disk later don't appear until the tree is rebuilt.
void FolderDock::FillChildren(QTreeWidgetItem* item) {
    if (item->data(0, kFilledRole).toBool())
        return;
    item->setData(0, kFilledRole, true);
    // takeChildren hands over the placeholder, which must be deleted here.
    qDeleteAll(item->takeChildren());
    const std::string path = PathOf(item);
    for (const std::string& folder : FolderTree::SubFolders(path)) {
        // A link to a folder above would open into itself without end.
        if (IsAncestorOrSelf(item, IdentityOf(folder)))
            continue;
        const std::string name = folder.substr(folder.find_last_of('/') + 1);
        QTreeWidgetItem* child = MakeItem(folder, ToQString(name));
        // A folder with no folders inside needs no way to be opened.
        if (FolderTree::SubFolders(folder).empty()) {
            qDeleteAll(child->takeChildren());
            child->setData(0, kFilledRole, true);
        }
        item->addChild(child);
    }
}

// Selects the folder under the first root that leads to it, or clears the selection if none does.
// For "/p/a/b" under the root "/p" it fills "/p", steps to "/p/a", fills that and stops at
// "/p/a/b", whose parents are then expanded. Selecting emits neither itemClicked nor
// itemActivated, so the folder isn't opened by it.
void FolderDock::SelectFolder(const std::string& directory) {
    const std::string wanted = TrimDirectory(directory);
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; !found && i < m_pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_pTree->topLevelItem(i);
        if (!IsInside(wanted, PathOf(item)))
            continue;
        // Down one level at a time, reading each folder on the way.
        while (item && PathOf(item) != wanted) {
            FillChildren(item);
            QTreeWidgetItem* next = nullptr;
            for (int c = 0; !next && c < item->childCount(); ++c) {
                if (IsInside(wanted, PathOf(item->child(c))))
                    next = item->child(c);
            }
            // The expansion calls FillChildren again, which returns at once because the item is
            // already marked as filled.
            if (next)
                item->setExpanded(true);
            // Null when no child leads on, for instance when the folder doesn't exist; the outer
            // loop then tries the next root.
            item = next;
        }
        found = item;
    }
    m_pTree->setCurrentItem(found);
    if (!found)
        m_pTree->clearSelection();
    else
        m_pTree->scrollToItem(found);
}

std::string FolderDock::GetSelectedFolder() const {
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    return selected.isEmpty() ? std::string() : PathOf(selected.front());
}

void FolderDock::AddRootFromChooser() {
    IDirectoryChooser* chooser = GetDirectoryChooser();
    const std::optional<std::string> chosen = chooser ? chooser->ChooseDirectory() : std::nullopt;
    if (!chosen)
        return;
    // A copy is needed: SetRoots clears m_roots before it reads its argument, so passing the
    // member itself would lose all roots.
    std::vector<std::string> roots = m_roots;
    roots.push_back(*chosen);
    SetRoots(roots);
    emit RootsChanged();
}

// Acts on top-level items alone; a selected folder further down, or no selection, changes nothing.
// The folder on disk isn't touched.
void FolderDock::RemoveSelectedRoot() {
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    if (selected.isEmpty() || selected.front()->parent())
        return;
    std::vector<std::string> roots = m_roots;
    std::erase(roots, PathOf(selected.front()));
    SetRoots(roots);
    emit RootsChanged();
}

void FolderDock::ShowContextMenu(const QPoint& position) {
    QMenu menu(this);
    menu.addAction(QTr("Add Folder..."), this, [this] { AddRootFromChooser(); });
    QTreeWidgetItem* item = m_pTree->itemAt(position);
    if (item && !item->parent()) {
        // RemoveSelectedRoot works on the selection, so the item under the pointer has to become
        // the current one first.
        m_pTree->setCurrentItem(item);
        menu.addAction(QTr("Remove Folder"), this, [this] { RemoveSelectedRoot(); });
    }
    menu.exec(m_pTree->viewport()->mapToGlobal(position));
}
