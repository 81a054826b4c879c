#pragma once

#include <QDockWidget>
#include <QPointer>

#include <string>
#include <vector>

class CVelDoc;
class CVelView;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// View > Keywords: the keyword tree of the catalogue whose list was last active, each keyword
// checked when every selected picture has it (or one beneath it), partly checked when some do.
// Checking one gives it to the selection, unchecking takes it and those beneath it away; the field
// above adds a new one, completed from the catalogue's; the context menu renames a keyword or
// removes it from every picture. Each change is one step of the catalogue's history.
class KeywordsDock : public QDockWidget {
    Q_OBJECT
public:
    explicit KeywordsDock(QWidget* parent = nullptr);

    // The list whose catalogue and selection the dock shows; nullptr shows nothing.
    void Follow(CVelView* view);
    QTreeWidget* GetTree() const { return m_pTree; }
    QLineEdit* GetField() const { return m_pField; }

    // The changes the dock makes, for its own controls and for tests.
    void AddToSelection(const std::string& keyword);
    void RemoveFromSelection(const std::string& keyword);
    void RenameKeyword(const std::string& keyword, const std::string& name);
    void RemoveFromCatalogue(const std::string& keyword);

private:
    CVelDoc* Document() const;
    std::vector<int> SelectedSlots() const;
    // Builds the tree and the completion again from the catalogue and the selection.
    void Refresh();
    void OnItemChanged(QTreeWidgetItem* item);
    void ShowContextMenu(const QPoint& position);

    QPointer<CVelView> m_pView;
    QLineEdit* m_pField;
    QTreeWidget* m_pTree;
    // The connections to the followed list, let go when it changes.
    std::vector<QMetaObject::Connection> m_connections;
    bool m_bFilling = false;
};
