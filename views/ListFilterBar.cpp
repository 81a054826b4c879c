/*
 * Feeds what the user types and the tag choices into the list model's two filters, and emits
 * Filtered after each change. Open fills and shows the bar, while Close empties both filters
 * before hiding it, so a hidden bar leaves no rows filtered out.
 */
#include "views/ListFilterBar.h"

#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "views/PictureListModel.h"
#include "views/QtText.h"
#include "views/TagFilterBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>
#include <vector>

// The handlers keep a reference to the model, so it has to live as long as the bar can still
// signal.
ListFilterBar::ListFilterBar(PictureListModel& model, QWidget* parent)
    : QWidget(parent), m_pField(new QLineEdit(this)), m_pTags(new TagFilterBar(this)) {
    m_pField->setObjectName("ListFilter");
    m_pField->setPlaceholderText(QTr("Filter by file name or description"));
    m_pField->setClearButtonEnabled(true);
    m_pField->installEventFilter(this);
    connect(m_pField, &QLineEdit::textChanged, this, [this, &model](const QString& text) {
        model.SetFilter(text);
        emit Filtered();
    });
    connect(m_pTags, &TagFilterBar::Changed, this, [this, &model](const TagFilter& filter) {
        model.SetTagFilter(filter);
        emit Filtered();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pField, 1);
    layout->addWidget(m_pTags, 1);
    hide();
}

// Keywords are collected at each opening, so tags added since the last one are offered. A null
// document leaves the earlier choices in place.
void ListFilterBar::Open(const CVelDoc* document) {
    if (document) {
        std::vector<std::string> keywords;
        for (const CPicture* picture : document->GetPictures())
            keywords.insert(keywords.end(), picture->GetTags().keywords.begin(),
                            picture->GetTags().keywords.end());
        m_pTags->SetKeywords(keywords);
    }
    show();
    m_pField->setFocus();
    m_pField->selectAll();
}

void ListFilterBar::Close() {
    m_pField->clear();
    m_pTags->Clear();
    hide();
}

// Swallows Escape before the field sees it. Closed is emitted here only, not by Close itself.
bool ListFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Close();
        emit Closed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
