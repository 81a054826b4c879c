/*
 * Compares pictures by name, sorts them under a chosen key and turns an order into text and back.
 * Sorting goes through SortKeyTable's row for the key, which supplies both the reader and the
 * comparison; names settle what the key leaves equal. The result is a list of positions, so the
 * caller's pictures stay where they are.
 */
#include "catalogue/PictureOrder.h"

#include "pictures/CPicture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <utility>

namespace {

constexpr std::string_view kDescending = "-descending";

unsigned char FoldAscii(char c) {
    // Plain char may be signed, which would put the bytes of UTF-8 letters (0x80 and up) before
    // ASCII.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

} // namespace

int PictureOrder::CompareBaseNames(std::string_view left, std::string_view right) {
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = FoldAscii(left[i]) - FoldAscii(right[i]);
        if (difference != 0)
            return difference;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

int PictureOrder::ComparePictures(const CPicture* pLeft, const CPicture* pRight) {
    if (!pLeft)
        return -1;
    if (!pRight)
        return 1;
    if (pLeft == pRight)
        return 0;
    if (const int byBaseName = CompareBaseNames(pLeft->GetBaseName(), pRight->GetBaseName()))
        return byBaseName;
    return pLeft->GetImageName().compare(pRight->GetImageName());
}

PictureOrder::Key PictureOrder::KeyOf(const CPicture& picture, SortKey key) {
    return SortKeyTable::Of(key).read(picture);
}

int PictureOrder::CompareKeys(const Key& left, const Key& right, SortKey key) {
    return SortKeyTable::Of(key).compare(left, right);
}

std::vector<std::size_t> PictureOrder::SortedPositions(const std::vector<const CPicture*>& pictures,
                                                       SortOrder order) {
    // One key per picture, read before sorting: a file is looked at once, not once per compare.
    std::vector<Key> keys(pictures.size());
    for (std::size_t k = 0; k < pictures.size(); ++k)
        keys[k] = KeyOf(*pictures[k], order.key);
    std::vector<std::size_t> positions(pictures.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    // Descending swaps the test rather than negating it: a negated "less" would be true for equal
    // elements, which std::stable_sort forbids. The name tie-break turns with it, so a.jpg and
    // b.jpg of equal size come out as b.jpg, a.jpg when descending.
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t left, std::size_t right) {
        int difference = CompareKeys(keys[left], keys[right], order.key);
        if (difference == 0)
            difference = ComparePictures(pictures[left], pictures[right]);
        return order.descending ? difference > 0 : difference < 0;
    });
    return positions;
}

std::string PictureOrder::ToText(SortOrder order) {
    return std::string(SortKeyTable::Of(order.key).name) +
           (order.descending ? std::string(kDescending) : "");
}

std::optional<PictureOrder::SortOrder> PictureOrder::FromText(std::string_view text) {
    SortOrder order;
    // "size-descending" is cut to "size" before the lookup; "-descending" alone leaves an empty
    // word, which no row has, so it gives nullopt.
    if (text.ends_with(kDescending)) {
        order.descending = true;
        text.remove_suffix(kDescending.size());
    }
    const SortKeyRow* row = SortKeyTable::Named(text);
    if (!row)
        return std::nullopt;
    order.key = row->key;
    return order;
}
