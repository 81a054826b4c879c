/*
 * Keeps the slots shown in row order, the row of each slot, and a sort key per slot. A full
 * rebuild goes through Compute, which filters, reads keys and sorts without touching the rows, and
 * then Assign, which puts the result in place. A single changed picture goes through
 * PlaceAmongOthers, which reads its key again and finds its row for Insert or Move. Comparisons
 * use only the stored keys, so after a change of order Compute must run before rows are compared
 * again.
 */
#include "views/ListRows.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/text/TextFolding.h"
#include "pictures/CPicture.h"
#include "views/PictureTexts.h"
#include "views/QtText.h"

#include <algorithm>

// Keys and rows are indexed by slot, so those of the former document mean nothing for the new one.
// The filters and the order stay; the list is empty until Assign.
void ListRows::SetDocument(const CVelDoc* pDocument) {
    m_pDocument = pDocument;
    m_slots.clear();
    m_rowOfSlot.clear();
    m_keys.clear();
}

// The keyword is cleaned and folded once here rather than for each picture that Passes tests.
void ListRows::SetTagFilter(const TagFilter& filter) {
    m_tagFilter = filter;
    m_strFoldedKeyword = TextFolding::Fold(PictureTags::CleanKeyword(filter.keyword));
}

bool ListRows::Passes(const CPicture& picture) const {
    const bool text = m_strFoldedFilter.empty() ||
                      TextFolding::Contains(picture.GetImageName(), m_strFoldedFilter) ||
                      TextFolding::Contains(picture.GetDescription(), m_strFoldedFilter);
    return text &&
           (m_tagFilter.IsEmpty() || m_tagFilter.Passes(picture.GetTags(), m_strFoldedKeyword));
}

std::vector<int> ListRows::Compute() {
    std::vector<int> rowSlots;
    if (!m_pDocument)
        return rowSlots;
    // Only pictures that pass have their keys read. The sort below looks up keys without a bounds
    // check, so each slot must be read before it is pushed.
    for (int slot = 0; slot < m_pDocument->GetPictureCount(); ++slot) {
        const CPicture* picture = m_pDocument->GetPicture(slot);
        if (picture && Passes(*picture)) {
            ReadKey(slot);
            rowSlots.push_back(slot);
        }
    }
    std::sort(rowSlots.begin(), rowSlots.end(),
              [this](int left, int right) { return Before(left, right); });
    return rowSlots;
}

void ListRows::Assign(std::vector<int> rowSlots) {
    m_slots = std::move(rowSlots);
    // Starting from -1 for each slot makes those the filter dropped lose their old row.
    m_rowOfSlot.assign(m_pDocument ? static_cast<std::size_t>(m_pDocument->GetPictureCount()) : 0,
                       -1);
    IndexFrom(0);
}

int ListRows::RowOf(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_rowOfSlot.size())
        return -1;
    return m_rowOfSlot[static_cast<std::size_t>(slot)];
}

void ListRows::ReadKey(int slot) {
    const CPicture* picture = m_pDocument->GetPicture(slot);
    if (static_cast<std::size_t>(slot) >= m_keys.size())
        m_keys.resize(static_cast<std::size_t>(slot) + 1);
    Key& key = m_keys[static_cast<std::size_t>(slot)];
    // Reset whole, because the order may have changed since the last read and the branches below
    // fill only the part that the present order compares.
    key = Key();
    if (!picture)
        return;
    if (m_order.by == By::SortKey)
        key.file = SortKeyTable::Of(m_order.key).read(*picture);
    else if (m_order.by == By::Label)
        key.text = PictureTexts::LabelOf(*picture);
    else if (m_order.by == By::Description)
        key.text = ToQString(picture->GetDescription());
    else if (m_order.by == By::Keywords)
        key.text = PictureTexts::KeywordsText(*picture);
    // The best first, as a photographer looks for them: five stars to one, none, the rejects;
    // labels in their order, none last.
    else if (m_order.by == By::Rating)
        key.file.number = PictureTags::kMaxRating - picture->GetTags().rating;
    else if (m_order.by == By::ColourLabel)
        key.file.number = picture->GetTags().label == ColourLabel::None
                              ? 9
                              : static_cast<int>(picture->GetTags().label);
}

// The strict ordering std::sort needs: a slot never comes before itself, and two different slots
// are never equal, since the slot number settles the last tie. Both keys must have been read under
// the present order.
bool ListRows::Before(int leftSlot, int rightSlot) const {
    const Key& left = m_keys[static_cast<std::size_t>(leftSlot)];
    const Key& right = m_keys[static_cast<std::size_t>(rightSlot)];
    int order = 0;
    if (m_order.by == By::SortKey)
        order = SortKeyTable::Of(m_order.key).compare(left.file, right.file);
    else if (m_order.by == By::Rating || m_order.by == By::ColourLabel)
        order = left.file.number < right.file.number   ? -1
                : left.file.number > right.file.number ? 1
                                                       : 0;
    else
        order = left.text.compare(right.text, Qt::CaseInsensitive);
    // Equal keys stand in name order, so the order is the same on every sort.
    if (order == 0)
        order = PictureOrder::ComparePictures(m_pDocument->GetPicture(leftSlot),
                                              m_pDocument->GetPicture(rightSlot));
    // Pictures that share a base name stand as the folder listed them, either way round.
    if (order == 0)
        return leftSlot < rightSlot;
    // Descending also reverses the name order among equal keys, since `order` holds that result by
    // now.
    return m_order.descending ? order > 0 : order < 0;
}

// A binary search, so the other rows must already be in order. The slot's own row is left out
// because its new key may no longer fit where it stands.
int ListRows::PlaceAmongOthers(int slot) {
    ReadKey(slot);
    const int own = RowOf(slot);
    int low = 0;
    int high = Count() - (own >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        // Steps over the slot's own row. With five rows and own 2, high starts at 4 and middle 2
        // looks at row 3; if that comes before the slot, middle 3 looks at row 4, and if that does
        // not, the answer is 3, between the old rows 3 and 4.
        const int row = own >= 0 && middle >= own ? middle + 1 : middle;
        if (Before(SlotAt(row), slot))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Compares stored keys, so a changed picture is judged rightly only once PlaceAmongOthers or
// Compute has read its key again.
bool ListRows::InOrder(int row) const {
    const int slot = SlotAt(row);
    return (row == 0 || Before(SlotAt(row - 1), slot)) &&
           (row + 1 == Count() || Before(slot, SlotAt(row + 1)));
}

void ListRows::Insert(int row, int slot) {
    m_slots.insert(m_slots.begin() + row, slot);
    IndexFrom(row);
}

void ListRows::Erase(int row) {
    // Cleared while the row still names the slot; IndexFrom rewrites only the slots that remain.
    m_rowOfSlot[static_cast<std::size_t>(SlotAt(row))] = -1;
    m_slots.erase(m_slots.begin() + row);
    IndexFrom(row);
}

// `to` counts the rows after the removal, as PlaceAmongOthers gives it: slots 10, 11, 12, 13 with
// Move(0, 2) become 11, 12, 10, 13.
void ListRows::Move(int from, int to) {
    const int slot = SlotAt(from);
    m_slots.erase(m_slots.begin() + from);
    m_slots.insert(m_slots.begin() + to, slot);
    IndexFrom(std::min(from, to));
}

void ListRows::IndexFrom(int row) {
    for (std::size_t at = static_cast<std::size_t>(row); at < m_slots.size(); ++at) {
        // A slot inserted since Assign can lie past the table's end, so the table grows, with -1
        // for the slots between.
        const auto slot = static_cast<std::size_t>(m_slots[at]);
        if (slot >= m_rowOfSlot.size())
            m_rowOfSlot.resize(slot + 1, -1);
        m_rowOfSlot[slot] = static_cast<int>(at);
    }
}
