#pragma once

#include "catalogue/PictureOrder.h"
#include "catalogue/search/TagFilter.h"

#include <QString>

#include <string>
#include <vector>

class CPicture;
class CVelDoc;

// Which of a catalogue's pictures the list shows, and where: the rowSlots of the pictures that pass
// the filter, in the chosen order, with the row of each slot. Every change to the rows goes
// through here, so that after a sort, a filter, or a picture that comes, goes, is renamed,
// described or turned, the rows are exactly the pictures that pass, in order, and a slot's row is
// never one another change has shifted.
class ListRows {
public:
    // What the rows are sorted by: one of SortKeyTable's orders (the file names' order first), the
    // label or description text (without regard to case), or a tag (the rating and the colour
    // label best first, the keywords' text).
    enum class By { SortKey, Label, Description, Rating, ColourLabel, Keywords };
    struct Order {
        By by = By::SortKey;
        SortKey key = SortKey::Name;
        bool descending = false;
        bool operator==(const Order&) const = default;
    };

    void SetDocument(const CVelDoc* pDocument);
    void SetOrder(Order order) { m_order = order; }
    Order GetOrder() const { return m_order; }
    // The filter's text as TextFolding folds it; empty lets every picture through.
    void SetFoldedFilter(std::string folded) { m_strFoldedFilter = std::move(folded); }
    // And, of those, only the pictures whose tags pass.
    void SetTagFilter(const TagFilter& filter);
    bool Passes(const CPicture& picture) const;

    // The rows as the document, the filter and the order make them now, every key read anew.
    std::vector<int> Compute();
    void Assign(std::vector<int> rowSlots);

    int Count() const { return static_cast<int>(m_slots.size()); }
    int SlotAt(int row) const { return m_slots[static_cast<std::size_t>(row)]; }
    // -1 for a slot that has no row.
    int RowOf(int slot) const;
    const std::vector<int>& Slots() const { return m_slots; }

    // Reads the slot's key again and gives the row it belongs at among the other rows (as if it
    // had none of its own).
    int PlaceAmongOthers(int slot);
    // True when the row stands in order with the rows beside it.
    bool InOrder(int row) const;
    void Insert(int row, int slot);
    void Erase(int row);
    // Takes the row out and puts it back at `to`, a row among the others.
    void Move(int from, int to);

private:
    struct Key {
        PictureOrder::Key file;
        QString text;
    };
    bool Before(int leftSlot, int rightSlot) const;
    void ReadKey(int slot);
    // The rows from `row` on have moved: where each slot's row is now.
    void IndexFrom(int row);

    const CVelDoc* m_pDocument = nullptr;
    Order m_order;
    std::string m_strFoldedFilter;
    TagFilter m_tagFilter;
    std::string m_strFoldedKeyword;
    std::vector<int> m_slots;
    // The row of each slot, -1 for a slot without one: a thumbnail made for one picture of a
    // hundred thousand must not search them all.
    std::vector<int> m_rowOfSlot;
    // Each slot's key, read once per change of its picture rather than once per comparison.
    std::vector<Key> m_keys;
};
