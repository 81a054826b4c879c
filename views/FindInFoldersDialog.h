#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

// Edit > Find in Folders: a text searched for in every catalogue under the folder tree's roots
// (CatalogueSearch: descriptions, file names and catalogue names, without regard to case or
// accents), the pictures found shown as their 100-pixel thumbnails. Double-clicking one asks
// for it to be opened in its catalogue. Not modal, so the pictures it opens can be looked at
// while it stays open.
class FindInFoldersDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindInFoldersDialog(QWidget* parent = nullptr);

    // Where the next search looks.
    void SetRoots(std::vector<std::string> roots) { m_roots = std::move(roots); }
    // Searches for the text now, as Find does.
    void Find(const QString& text);
    QLineEdit* GetTextEdit() const { return m_pText; }
    QListWidget* GetResults() const { return m_pResults; }
    QString GetSummary() const;

signals:
    void PictureActivated(const QString& path);

private:
    std::vector<std::string> m_roots;
    QLineEdit* m_pText;
    QListWidget* m_pResults;
    QLabel* m_pSummary;
};
