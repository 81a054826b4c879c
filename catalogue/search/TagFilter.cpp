/*
 * Checks a picture's tags against each set part of the filter, stopping at the first that fails.
 */
#include "catalogue/search/TagFilter.h"

#include "catalogue/text/TextFolding.h"

#include <algorithm>

bool TagFilter::Passes(const PictureTags& tags, const std::string& foldedKeyword) const {
    if (minRating > 0 && tags.rating < minRating)
        return false;
    if (hideRejects && tags.rating == PictureTags::kRejected)
        return false;
    if (label != ColourLabel::None && tags.label != label)
        return false;
    // Only the argument counts here, not the keyword member: passing it empty turns keyword
    // filtering off.
    if (foldedKeyword.empty())
        return true;
    return std::ranges::any_of(tags.keywords, [&](const std::string& each) {
        return PictureTags::IsUnder(TextFolding::Fold(each), foldedKeyword);
    });
}
