#pragma once

#include "pictures/metadata/PictureTags.h"

#include <string>

// Which pictures the list shows by their tags (View > Filter): a least rating, the rejects hidden,
// one label, and a keyword with everything beneath it, compared without regard to case or
// accents as searches compare. Every part that is unset lets every picture through.
struct TagFilter {
    int minRating = 0; // 1 to 5 keeps the pictures with that many stars or more
    bool hideRejects = false;
    ColourLabel label = ColourLabel::None; // None: any label
    std::string keyword;                   // empty: any keywords

    bool IsEmpty() const {
        return minRating <= 0 && !hideRejects && label == ColourLabel::None && keyword.empty();
    }
    bool operator==(const TagFilter&) const = default;

    // Whether a picture with the tags passes. `foldedKeyword` is TextFolding::Fold of the
    // keyword, made once for a whole list.
    bool Passes(const PictureTags& tags, const std::string& foldedKeyword) const;
};
