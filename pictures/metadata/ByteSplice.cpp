/*
 * Edits are kept as offsets into the unedited source, and nothing is written until AppendTo sorts
 * them and lays untouched stretches and new bytes down in turn.
 */
#include "pictures/metadata/ByteSplice.h"

#include <algorithm>

void ByteSplice::Replace(std::size_t from, std::size_t to, std::vector<std::uint8_t> bytes,
                         int order) {
    m_edits.push_back({from, to, order, std::move(bytes)});
}

// Only an empty range counts, so a replacement starting here gives false.
bool ByteSplice::InsertsAt(std::size_t at) const {
    return std::any_of(m_edits.begin(), m_edits.end(),
                       [&](const Edit& edit) { return edit.from == at && edit.to == at; });
}

void ByteSplice::AppendTo(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> source,
                          std::size_t begin, std::size_t end) const {
    // Sorting pointers leaves m_edits in its added order and copies no edit's bytes.
    std::vector<const Edit*> edits;
    for (const Edit& edit : m_edits)
        edits.push_back(&edit);
    std::stable_sort(edits.begin(), edits.end(), [](const Edit* a, const Edit* b) {
        return a->from != b->from ? a->from < b->from : a->order < b->order;
    });
    // From 0 to 10 with 4 to 6 replaced, this copies 0 to 4, the new bytes, then 6 to 10.
    std::size_t copied = begin;
    for (const Edit* edit : edits) {
        out.insert(out.end(), source.begin() + static_cast<std::ptrdiff_t>(copied),
                   source.begin() + static_cast<std::ptrdiff_t>(edit->from));
        out.insert(out.end(), edit->bytes.begin(), edit->bytes.end());
        copied = edit->to;
    }
    out.insert(out.end(), source.begin() + static_cast<std::ptrdiff_t>(copied),
               source.begin() + static_cast<std::ptrdiff_t>(end));
}
