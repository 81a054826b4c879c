#include "catalogue/PictureOrder.h"
#include "pictures/CPicture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(PictureOrder, BaseNamesIgnoreCaseWithLettersFoldedDown) {
    const struct {
        const char* left;
        const char* right;
        int sign;
    } cases[] = {{"A", "b", -1},        {"b", "C", -1},        {"_x", "a", -1}, {"_x", "A", -1},
                 {"beach", "Beach", 0}, {"ab", "abc", -1},     {"", "a", -1},   {"Z", "a", 1},
                 {"\xC3\xA9", "z", 1},  {"img10", "img9", -1}, {"", "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(PictureOrder::CompareBaseNames(c.left, c.right)), c.sign)
            << c.left << " vs " << c.right;
        EXPECT_EQ(Sign(PictureOrder::CompareBaseNames(c.right, c.left)), -c.sign);
    }
}

TEST(PictureOrder, EmptySlotsFirstAndSortsAListLikeTheCatalogueView) {
    std::vector<std::unique_ptr<CPicture>> owned;
    std::vector<const CPicture*> pictures;
    for (const char* path : {"/d/c.jpg", "/d/_x.gif", "/d/A.jpg", "/d/b.jpg"}) {
        owned.push_back(std::make_unique<CPicture>(path, "", CPicture::Thumbnails::Defer));
        pictures.push_back(owned.back().get());
    }
    EXPECT_LT(PictureOrder::ComparePictures(nullptr, pictures[0]), 0);
    EXPECT_GT(PictureOrder::ComparePictures(pictures[0], nullptr), 0);
    EXPECT_EQ(PictureOrder::ComparePictures(pictures[0], pictures[0]), 0);
    std::ranges::sort(pictures, [](const CPicture* l, const CPicture* r) {
        return PictureOrder::ComparePictures(l, r) < 0;
    });
    std::vector<std::string> names;
    for (const CPicture* picture : pictures)
        names.push_back(picture->GetBaseName());
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "A", "b", "c"}));
}

} // namespace
