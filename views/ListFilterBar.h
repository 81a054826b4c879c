#pragma once

#include <QWidget>

class CVelDoc;
class PictureListModel;
class QLineEdit;
class TagFilterBar;

// View > Filter above the list: the text field (file names and descriptions) beside the tag
// filter, each change filtering the model's rows at once; Escape in the field shows every picture
// again.
class ListFilterBar : public QWidget {
    Q_OBJECT
public:
    ListFilterBar(PictureListModel& model, QWidget* parent);

    QLineEdit* GetField() const { return m_pField; }
    // Shown with the catalogue's keywords to choose from, the field taking the keys.
    void Open(const CVelDoc* document);
    // Every picture again, the bar hidden.
    void Close();

signals:
    // The rows were filtered anew.
    void Filtered();
    // Escape closed it.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pField;
    TagFilterBar* m_pTags;
};
