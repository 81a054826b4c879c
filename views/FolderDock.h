#pragma once

#include <QDockWidget>

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// View > Folders: the photo archive beside the catalogue windows, as a tree of its folders under
// the roots the user keeps (the pictures folder at first). Folders are read only when their
// parent is opened, Vel's thumbnail folders and hidden folders are left out (FolderTree), and a
// folder that holds a catalogue shows it: in bold, with the catalogue's name beside its own.
// Activating a folder that holds a catalogue or pictures (a click) asks for its catalogue to be
// opened.
class FolderDock : public QDockWidget {
    Q_OBJECT
public:
    explicit FolderDock(QWidget* parent = nullptr);

    void SetRoots(const std::vector<std::string>& roots);
    const std::vector<std::string>& GetRoots() const { return m_roots; }
    // Selects the folder's item when it lies under a root, opening the folders above it; clears
    // the selection otherwise. Opens nothing.
    void SelectFolder(const std::string& directory);
    // The selected folder, "" when none.
    std::string GetSelectedFolder() const;
    QTreeWidget* GetTree() const { return m_pTree; }

    // Adds a root the user chose (the folder chooser), or removes the selected root.
    void AddRootFromChooser();
    void RemoveSelectedRoot();

signals:
    void FolderActivated(const QString& directory);
    void RootsChanged();

private:
    void Activate(QTreeWidgetItem* item);
    QTreeWidgetItem* MakeItem(const std::string& path, const QString& shownName);
    void FillChildren(QTreeWidgetItem* item);
    void ShowContextMenu(const QPoint& position);

    QTreeWidget* m_pTree;
    std::vector<std::string> m_roots;
};
