/*
 * Checks how pictures are ordered in a list: first the comparison of two base names, then that of
 * whole pictures, including null slots and base names that tie. Results are judged by sign or by
 * the sorted names, so the size of a comparison result is free to change. The pictures are built
 * from made-up paths with thumbnails deferred, so these checks rest on names alone.
 */
#include "catalogue/PictureOrder.h"
#include "pictures/CPicture.h"
#include "support/TestRows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The two comparisons yield 0 or 1, so 7 gives 1 - 0 = 1, -7 gives 0 - 1 = -1 and 0 gives 0.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

struct BaseNameRow {
    const char* name;
    const char* left;
    const char* right;
    int sign;
};

// The underscore rows pin the folding direction: '_' (0x5F) lies between 'Z' (0x5A) and 'a'
// (0x61), so folding to capitals would put it after letters. The row with byte 0xC3 needs bytes
// compared as unsigned, since a signed char would be negative and sort before 'z'. "img10"
// precedes "img9" because '1' < '9'; digits are not read as numbers.
const BaseNameRow kBaseNameRows[] = {
    {"CaseIgnored", "A", "b", -1},
    {"CaseIgnoredTheOtherWay", "b", "C", -1},
    {"UnderscoreBeforeLetters", "_x", "a", -1},
    {"UnderscoreBeforeCapitals", "_x", "A", -1},
    {"SameNameInAnotherCase", "beach", "Beach", 0},
    {"PrefixFirst", "ab", "abc", -1},
    {"EmptyFirst", "", "a", -1},
    {"CapitalsFoldedDown", "Z", "a", 1},
    {"BytesAboveAsciiLast", "\xC3\xA9", "z", 1},
    {"DigitsByCharacter", "img10", "img9", -1},
    {"BothEmpty", "", "", 0},
};

class BaseNameOrder : public testing::TestWithParam<BaseNameRow> {};

TEST_P(BaseNameOrder, IgnoresCaseWithLettersFoldedDown) {
    const BaseNameRow& row = GetParam();
    EXPECT_EQ(Sign(PictureOrder::CompareBaseNames(row.left, row.right)), row.sign);
    // Swapping the arguments must flip the sign, which a sort relies on; a tie stays 0.
    EXPECT_EQ(Sign(PictureOrder::CompareBaseNames(row.right, row.left)), -row.sign);
}

INSTANTIATE_TEST_SUITE_P(Names, BaseNameOrder, testing::ValuesIn(kBaseNameRows), RowName);

TEST(PictureOrder, EmptySlotsFirstAndSortsAListLikeTheCatalogueView) {
    std::vector<std::unique_ptr<CPicture>> owned;
    std::vector<const CPicture*> pictures;
    for (const char* path : {"/d/c.jpg", "/d/_x.gif", "/d/A.jpg", "/d/b.jpg"}) {
        owned.push_back(std::make_unique<CPicture>(path, "", CPicture::Thumbnails::Defer));
        // The raw pointer stays good when the vector grows, because moving a unique_ptr does not
        // move its picture.
        pictures.push_back(owned.back().get());
    }
    EXPECT_LT(PictureOrder::ComparePictures(nullptr, pictures[0]), 0);
    EXPECT_GT(PictureOrder::ComparePictures(pictures[0], nullptr), 0);
    EXPECT_EQ(PictureOrder::ComparePictures(pictures[0], pictures[0]), 0);
    // Testing for < 0 makes equal pictures compare false, the strict ordering that a sort
    // requires.
    std::ranges::sort(pictures, [](const CPicture* l, const CPicture* r) {
        return PictureOrder::ComparePictures(l, r) < 0;
    });
    std::vector<std::string> names;
    for (const CPicture* picture : pictures)
        names.push_back(picture->GetBaseName());
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "A", "b", "c"}));
}

// Pictures sharing a base name are listed by their whole file names, whichever the folder
// lists first.
TEST(PictureOrder, ASharedBaseNameGoesByTheWholeFileName) {
    // All three base names tie once case is ignored, so the whole names decide, with case: 'A'
    // sorts before 'a', then 'G' before 'j'. Ignoring case there too would give a.GIF, a.jpg,
    // A.png. Two input orders show that the result does not depend on the listing.
    for (const auto& paths : {std::vector<std::string>{"/d/a.jpg", "/d/a.GIF", "/d/A.png"},
                              std::vector<std::string>{"/d/A.png", "/d/a.jpg", "/d/a.GIF"}}) {
        std::vector<std::unique_ptr<CPicture>> owned;
        std::vector<const CPicture*> pictures;
        for (const std::string& path : paths) {
            owned.push_back(std::make_unique<CPicture>(path, "", CPicture::Thumbnails::Defer));
            pictures.push_back(owned.back().get());
        }
        std::vector<std::string> names;
        // The result holds indexes into the list, which itself stays as it was.
        for (std::size_t position : PictureOrder::SortedPositions(pictures, {}))
            names.push_back(pictures[position]->GetImageName());
        EXPECT_EQ(names, (std::vector<std::string>{"A.png", "a.GIF", "a.jpg"}));
    }
}

} // namespace
