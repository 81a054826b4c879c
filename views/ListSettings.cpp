/*
 * Reads and writes the list's settings through one QSettings pointer that all the methods share
 * and that SetStore sets. Without it the loads give defaults and the saves do nothing. Stored
 * values are checked on loading: a sort or a set of widths that does not fit is dropped whole,
 * while a thumbnail side is clamped.
 */
#include "views/ListSettings.h"

#include "views/SettingsKeys.h"
#include "views/ThumbnailSize.h"

#include <QSettings>
#include <QStringList>

#include <optional>

namespace {

// Not owned: nothing here deletes it, so it must outlive the last load or save, or be replaced
// through SetStore first.
QSettings* g_pStore = nullptr;

const QString kColumnWidths = QStringLiteral("List/ColumnWidths");
const QString kThumbnailSize = QStringLiteral("List/ThumbnailSize");

} // namespace

void ListSettings::SetStore(QSettings* settings) {
    g_pStore = settings;
}

PictureListModel::ListSort ListSettings::LoadSort(const std::string& directory) {
    PictureListModel::ListSort sort;
    if (!g_pStore)
        return sort;
    // "column,order" and, for the file column, what it sorts by: 2,1 is by description, Z to A;
    // 1,0,date by the date taken, oldest first.
    const QStringList parts = g_pStore->value(DirectoryKey("List/Sort", directory)).toStringList();
    if (parts.size() != 2 && parts.size() != 3)
        return sort;
    // Two parts mean the name order. A third part that cannot be read drops the whole sort,
    // whichever column it is for.
    const std::optional<PictureOrder::SortOrder> by =
        PictureOrder::FromText(parts.size() == 3 ? parts[2].toStdString() : "name");
    if (!by)
        return sort;
    // toInt gives 0 for text that is no number, and 0 is also a valid column and the ascending
    // order, so only these flags tell them apart.
    bool columnRead = false;
    bool orderRead = false;
    const int column = parts[0].toInt(&columnRead);
    const int order = parts[1].toInt(&orderRead);
    // The key counts for the file column alone; with another column a stored third part is read as
    // Name.
    if (columnRead && orderRead && column >= 0 && column < PictureListModel::ColumnCount &&
        (order == Qt::AscendingOrder || order == Qt::DescendingOrder))
        sort = {column, static_cast<Qt::SortOrder>(order),
                column == PictureListModel::FileColumn ? by->key : PictureOrder::SortKey::Name};
    return sort;
}

void ListSettings::SaveSort(const std::string& directory, PictureListModel::ListSort sort) {
    if (!g_pStore)
        return;
    const QString key = DirectoryKey("List/Sort", directory);
    // The default order is not written, so a catalogue never sorted leaves no trace.
    if (sort == PictureListModel::ListSort())
        g_pStore->remove(key);
    else {
        // The second part carries the direction, so the key's text is made with descending false.
        // The Name key is left out, as LoadSort assumes it for two parts.
        QStringList parts{QString::number(sort.column),
                          QString::number(static_cast<int>(sort.order))};
        if (sort.key != PictureOrder::SortKey::Name)
            parts << QString::fromStdString(PictureOrder::ToText({sort.key, false}));
        g_pStore->setValue(key, parts);
    }
}

std::vector<int> ListSettings::LoadColumnWidths() {
    std::vector<int> widths;
    if (!g_pStore)
        return widths;
    for (const QString& text : g_pStore->value(kColumnWidths).toStringList()) {
        bool read = false;
        const int width = text.toInt(&read);
        // One bad entry discards them all: widths go by position, and skipping one would shift the
        // rest onto the wrong columns.
        if (!read || width <= 0)
            return {};
        widths.push_back(width);
    }
    // More widths than columns are dropped; fewer are kept as they are.
    if (widths.size() > PictureListModel::ColumnCount)
        widths.clear();
    return widths;
}

// Widths must be positive: a single 0 saved here makes the next LoadColumnWidths return none.
void ListSettings::SaveColumnWidths(const std::vector<int>& widths) {
    if (!g_pStore)
        return;
    QStringList texts;
    for (const int width : widths)
        texts << QString::number(width);
    g_pStore->setValue(kColumnWidths, texts);
}

int ListSettings::LoadThumbnailSize() {
    if (!g_pStore)
        return ThumbnailSize::kSmallest;
    // A value never stored also leaves this false, so the first run gets the smallest size.
    bool read = false;
    const int side = g_pStore->value(kThumbnailSize).toInt(&read);
    // A side edited by hand out of range is held to the nearest one offered.
    return read ? ThumbnailSize::Clamp(side) : ThumbnailSize::kSmallest;
}

// Stored as given; the clamping is done on loading.
void ListSettings::SaveThumbnailSize(int side) {
    if (g_pStore)
        g_pStore->setValue(kThumbnailSize, side);
}
