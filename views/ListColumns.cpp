/*
 * Answers per-column questions for the catalogue list without keeping any state: which heading a
 * column has, what it shows of a picture, and how a chosen sort orders the rows. A sort is first
 * brought to one form by Normalised, from which IndicatorColumn finds the heading to mark and
 * OrderOf the criterion for ListRows. SortKeyTable's headings link sort keys to columns, so they
 * have to match the English texts here.
 */
#include "views/ListColumns.h"

#include "catalogue/SortKeyTable.h"
#include "framework/Translation.h"
#include "pictures/CPicture.h"
#include "views/PictureTexts.h"
#include "views/QtText.h"
#include "views/TagMarks.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// In the columns' order; the model translates them where it shows them.
constexpr const char* kHeadings[PictureListModel::ColumnCount] = {
    N_("Image"),  N_("File"),  N_("Description"), N_("Date Taken"),
    N_("Rating"), N_("Label"), N_("Keywords"),
};

// Compares the untranslated texts, so the result does not depend on the user's language. A heading
// that no column carries gives -1.
int ColumnHeaded(std::string_view heading) {
    for (int column = 0; column < PictureListModel::ColumnCount; ++column) {
        if (heading == kHeadings[column])
            return column;
    }
    return -1;
}

} // namespace

const char* ListColumns::Heading(int column) {
    return column >= 0 && column < PictureListModel::ColumnCount ? kHeadings[column] : nullptr;
}

// A role that a column does not handle leaves the switch and returns an invalid QVariant, which
// Qt's views take as "nothing to show".
QVariant ListColumns::Data(const CPicture& picture, int column, int role) {
    switch (column) {
    case PictureListModel::ImageColumn:
        if (role == Qt::DisplayRole)
            return PictureTexts::LabelOf(picture);
        // A picture without a description shows its file name, dimmed: a name, not a caption.
        if (role == Qt::ForegroundRole && !PictureTexts::HasOwnLabel(picture))
            return QGuiApplication::palette().brush(QPalette::PlaceholderText);
        // The editor starts from the description alone, never from the file name shown.
        if (role == Qt::EditRole)
            return PictureTexts::OneLine(picture.GetDescription());
        break;
    case PictureListModel::FileColumn:
        if (role == Qt::DisplayRole)
            return ToQString(picture.GetBaseName());
        break;
    case PictureListModel::DateTakenColumn:
        if (role == Qt::DisplayRole)
            return PictureTexts::DateText(picture.GetDateTaken());
        break;
    case PictureListModel::RatingColumn:
        if (role == Qt::DisplayRole)
            return TagMarks::RatingText(picture.GetTags().rating);
        break;
    case PictureListModel::LabelColumn:
        if (role == Qt::DisplayRole)
            return ToQString(PictureTags::LabelName(picture.GetTags().label));
        // A label without a valid colour falls through to the empty result, so no colour swatch is
        // drawn.
        if (role == Qt::DecorationRole) {
            if (const QColor colour = TagMarks::LabelColour(picture.GetTags().label);
                colour.isValid())
                return colour;
        }
        break;
    case PictureListModel::KeywordsColumn:
        if (role == Qt::DisplayRole)
            return PictureTexts::KeywordsText(picture);
        break;
    case PictureListModel::DescriptionColumn:
        if (role == Qt::DisplayRole)
            return PictureTexts::OneLine(picture.GetDescription());
        // The description as stored, its lines kept.
        if (role == Qt::ToolTipRole && !picture.GetDescription().empty())
            return ToQStringLines(picture.GetDescription());
        break;
    default:
        break;
    }
    return {};
}

// A column out of range gives the default sort. A file column sort passes unchanged with its key;
// a column whose heading has a sort key becomes the file column with that key, its direction kept.
// Two sorts that mean the same order therefore compare equal.
PictureListModel::ListSort ListColumns::Normalised(PictureListModel::ListSort sort) {
    if (sort.column < 0 || sort.column >= PictureListModel::ColumnCount)
        return {};
    // The Date Taken heading and View > Sort by Date Taken are one order.
    if (sort.column != PictureListModel::FileColumn) {
        if (const SortKeyRow* row = SortKeyTable::OfHeading(kHeadings[sort.column]))
            return {PictureListModel::FileColumn, sort.order, row->key};
        // The key has no effect for these columns, so it is set to one fixed value; a leftover key
        // would make equal orders look different.
        sort.key = SortKey::Name;
    }
    return sort;
}

// Goes the opposite way to Normalised: a file column sort by the date taken key is led back
// through the key's heading to the Date Taken column, so the mark appears there and not on File.
int ListColumns::IndicatorColumn(PictureListModel::ListSort sort) {
    sort = Normalised(sort);
    if (sort.column != PictureListModel::FileColumn)
        return sort.column;
    // No column shows the file's date or size.
    return ColumnHeaded(SortKeyTable::Of(sort.key).heading);
}

// Expects a sort that has been through Normalised. A raw Date Taken column falls to the default
// case and would be ordered by whatever key it happens to carry.
ListRows::Order ListColumns::OrderOf(PictureListModel::ListSort sort) {
    ListRows::Order order{ListRows::By::SortKey, sort.key, sort.order == Qt::DescendingOrder};
    switch (sort.column) {
    case PictureListModel::ImageColumn:
        order.by = ListRows::By::Label;
        break;
    case PictureListModel::DescriptionColumn:
        order.by = ListRows::By::Description;
        break;
    case PictureListModel::RatingColumn:
        order.by = ListRows::By::Rating;
        break;
    case PictureListModel::LabelColumn:
        order.by = ListRows::By::ColourLabel;
        break;
    case PictureListModel::KeywordsColumn:
        order.by = ListRows::By::Keywords;
        break;
    default:
        break;
    }
    return order;
}
