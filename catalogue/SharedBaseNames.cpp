#include "catalogue/SharedBaseNames.h"

#include "catalogue/DirectoryScan.h"
#include "pictures/CPicture.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

bool EqualIgnoringAsciiCase(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, [](char a, char b) {
        const auto fold = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        return fold(a) == fold(b);
    });
}

} // namespace

int SharedBaseNames::TypeRank(std::string_view extension) {
    // The scan's own list, whose order is the claim order: a type added there takes its place
    // here too.
    const auto& order = DirectoryScan::kPictureExtensions;
    for (std::size_t rank = 0; rank < std::size(order); ++rank) {
        if (EqualIgnoringAsciiCase(extension, order[rank]))
            return static_cast<int>(rank);
    }
    return static_cast<int>(std::size(order));
}

bool SharedBaseNames::ComesFirst(std::string_view leftBaseName, std::string_view leftExtension,
                                 std::string_view rightBaseName, std::string_view rightExtension) {
    const int leftRank = TypeRank(leftExtension);
    const int rightRank = TypeRank(rightExtension);
    if (leftRank != rightRank)
        return leftRank < rightRank;
    // The bytes of the whole file names, unsigned: the base names are equal here, so this is the
    // extensions' order, whatever the locale.
    const std::string left = std::string(leftBaseName) + std::string(leftExtension);
    const std::string right = std::string(rightBaseName) + std::string(rightExtension);
    return std::ranges::lexicographical_compare(left, right, [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
}

bool SharedBaseNames::IsPreceded(std::string_view baseName, std::string_view extension,
                                 std::span<CPicture* const> pictures, const CPicture* ignored) {
    return std::ranges::any_of(pictures, [&](const CPicture* other) {
        return other && other != ignored && other->GetBaseName() == baseName &&
               ComesFirst(other->GetBaseName(), other->GetExtension(), baseName, extension);
    });
}

void SharedBaseNames::Assign(std::span<CPicture* const> pictures) {
    // The first of each base name so far, by the rule above.
    std::unordered_map<std::string, CPicture*> first;
    first.reserve(pictures.size());
    for (CPicture* picture : pictures) {
        if (!picture)
            continue;
        const auto [found, inserted] = first.try_emplace(picture->GetBaseName(), picture);
        if (!inserted && ComesFirst(picture->GetBaseName(), picture->GetExtension(),
                                    found->second->GetBaseName(), found->second->GetExtension()))
            found->second = picture;
    }
    for (CPicture* picture : pictures) {
        if (picture)
            picture->SetStoredByImageName(first.at(picture->GetBaseName()) != picture);
    }
}
