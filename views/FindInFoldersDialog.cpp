/*
 * Runs a catalogue search over a list of root folders and shows the hits as icons in a list. The
 * constructor wires the button and the text field to the same search, which replaces the former
 * results and then sums them up in the label. Each result item carries its picture's full path,
 * and activating the item sends that path out as a signal; opening the picture is left to the
 * receiver. The roots have to be set before a search can find anything.
 */
#include "views/FindInFoldersDialog.h"

#include "catalogue/search/CatalogueSearch.h"
#include "views/QtText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kThumbnailSize = 100;

} // namespace

FindInFoldersDialog::FindInFoldersDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QTr("Find in Folders"));
    m_pText = new QLineEdit(this);
    m_pText->setObjectName("FindText");
    m_pText->setPlaceholderText(QTr("Words of a description, a file name or a catalogue name"));
    auto* findButton = new QPushButton(QTr("&Find"), this);
    findButton->setDefault(true);
    m_pResults = new QListWidget(this);
    m_pResults->setObjectName("FindResults");
    m_pResults->setViewMode(QListView::IconMode);
    m_pResults->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    // Cells of 140 by 144 around a 100-pixel icon leave room for the file name, wrapped, under it.
    m_pResults->setGridSize(QSize(kThumbnailSize + 40, kThumbnailSize + 44));
    m_pResults->setResizeMode(QListView::Adjust);
    m_pResults->setMovement(QListView::Static);
    m_pResults->setWordWrap(true);
    m_pSummary = new QLabel(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* row = new QHBoxLayout;
    row->addWidget(m_pText, 1);
    row->addWidget(findButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_pResults, 1);
    layout->addWidget(m_pSummary);
    layout->addWidget(buttons);
    resize(640, 480);

    connect(findButton, &QPushButton::clicked, this, [this] { Find(m_pText->text()); });
    connect(m_pText, &QLineEdit::returnPressed, this, [this] { Find(m_pText->text()); });
    // Close has the reject role in a button box, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_pResults, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        emit PictureActivated(item->data(kPathRole).toString());
    });
}

// Runs on the calling thread and returns when all roots are searched. Blank text empties both list
// and summary instead of searching.
void FindInFoldersDialog::Find(const QString& text) {
    m_pResults->clear();
    if (text.trimmed().isEmpty()) {
        m_pSummary->clear();
        return;
    }
    int found = 0;
    int unreadable = 0;
    // Roots may lie inside one another; each picture is shown once.
    QSet<QString> shown;
    for (const std::string& root : m_roots) {
        const CatalogueSearch::Result result = CatalogueSearch::Find(root, ToStdString(text));
        unreadable += static_cast<int>(result.failures.size());
        for (const CatalogueSearch::Hit& hit : result.hits) {
            const QString path = ToQString(hit.path);
            if (shown.contains(path))
                continue;
            shown.insert(path);
            // Constructing the item with the list as parent appends it and gives the list
            // ownership. The label is the part after the last slash: "/a/b/c.jpg" shows as
            // "c.jpg", with the full path in the tooltip.
            auto* item = new QListWidgetItem(path.section('/', -1), m_pResults);
            item->setData(kPathRole, path);
            item->setToolTip(path + (hit.description.empty()
                                         ? QString()
                                         : "\n" + ToQStringLines(hit.description)));
            // A thumbnail that is missing or won't load leaves the item without an icon; the
            // picture is still listed and counted.
            QPixmap thumbnail;
            if (!hit.thumb100.empty() && thumbnail.load(ToQString(hit.thumb100)))
                item->setIcon(QIcon(thumbnail));
            ++found;
        }
    }
    QString summary = QTrN("%1 picture found", "%1 pictures found", found);
    // The finished first sentence goes in as %2: 3 found and 1 unreadable reads "3 pictures found,
    // 1 catalogue could not be read".
    if (unreadable > 0)
        summary = QTrN("%2, %1 catalogue could not be read", "%2, %1 catalogues could not be read",
                       unreadable)
                      .arg(summary);
    m_pSummary->setText(summary);
}

QString FindInFoldersDialog::GetSummary() const {
    return m_pSummary->text();
}
