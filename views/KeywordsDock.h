#pragma once

#include <QDockWidget>
#include <QPointer>

#include <functional>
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
    using Keywords = std::function<std::vector<std::string>(std::vector<std::string>)>;

    CVelDoc* Document() const;
    std::vector<int> SelectedSlots() const;
    std::vector<int> EverySlot() const;
    // One step of the history: the slots' pictures take the keywords `change` makes of theirs.
    void ChangeKeywords(const std::vector<int>& slotsChanged, const Keywords& change,
                        const std::string& name);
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
