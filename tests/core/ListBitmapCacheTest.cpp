#include "pictures/thumbnails/ListBitmapCache.h"
#include "framework/Failures.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace {

// What a square 100-pixel list bitmap takes: the budgets below are counted in these.
constexpr std::size_t kSquareBytes = 100 * 100 * 3;

struct Thumbnails {
    explicit Thumbnails(int count, int height = 60) {
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir.File("t" + std::to_string(i) + ".jpg"));
            fixtures::WriteJpeg(paths.back(), 100, height + i);
        }
    }
    TempDir dir;
    std::vector<std::string> paths;
};

void ExpectSamePixels(const std::shared_ptr<const RgbImage>& got,
                      const std::shared_ptr<const RgbImage>& expected) {
    ASSERT_EQ(got == nullptr, expected == nullptr);
    if (got) {
        EXPECT_EQ(got->width, expected->width);
        EXPECT_EQ(got->height, expected->height);
        EXPECT_EQ(got->pixels, expected->pixels);
    }
}

TEST(ListBitmapCache, DecodesInTheBackgroundAndTellsWhenReady) {
    Thumbnails files(3);
    std::mutex mutex;
    std::multiset<int> told;
    ListBitmapCache cache(10 * kSquareBytes, [&](int key) {
        const std::lock_guard lock(mutex);
        told.insert(key);
    });
    for (int key = 0; key < 3; ++key)
        EXPECT_FALSE(cache.Get(key, 1, files.paths[static_cast<std::size_t>(key)]).ready);
    // Asking again while queued queues nothing more.
    EXPECT_FALSE(cache.Get(1, 1, files.paths[1]).ready);
    cache.WaitUntilIdle();
    EXPECT_EQ(told, (std::multiset<int>{0, 1, 2}));
    for (int key = 0; key < 3; ++key) {
        const auto lookup = cache.Get(key, 1, files.paths[static_cast<std::size_t>(key)]);
        ASSERT_TRUE(lookup.ready);
        ExpectSamePixels(lookup.bitmap,
                         CPicture::LoadListBitmap(files.paths[static_cast<std::size_t>(key)]));
    }
}

TEST(ListBitmapCache, StaysWithinItsBoundKeepingWhatWasAskedForLast) {
    Thumbnails files(1, 100);
    ListBitmapCache cache(5 * kSquareBytes);
    for (int round = 0; round < 3; ++round) {
        for (int key = 0; key < 40; ++key) {
            cache.Get(key, 1, files.paths[0]);
            EXPECT_LE(cache.GetSize(), 5u);
        }
        cache.WaitUntilIdle();
        EXPECT_LE(cache.GetSize(), 5u);
    }
    // The last five asked for are kept; asking for one of them again keeps it when others come.
    for (int key = 35; key < 40; ++key)
        EXPECT_TRUE(cache.Get(key, 1, files.paths[0]).ready) << key;
    EXPECT_TRUE(cache.Get(35, 1, files.paths[0]).ready);
    for (int key = 100; key < 104; ++key)
        cache.Get(key, 1, files.paths[0]);
    cache.WaitUntilIdle();
    EXPECT_TRUE(cache.Get(35, 1, files.paths[0]).ready);
    EXPECT_FALSE(cache.Get(36, 1, files.paths[0]).ready);
    EXPECT_EQ(cache.GetSize(), 5u);
}

struct BudgetCase {
    const char* name;
    int width;
    int height;
    std::size_t budget;
    std::size_t kept;
};

class ListBitmapBudget : public ::testing::TestWithParam<BudgetCase> {};

// The bound is the pixels' bytes: as many small bitmaps as fit, few large ones, and the newest
// alone when it is more than the whole budget.
TEST_P(ListBitmapBudget, KeepsTheNewestThatFitInTheBytes) {
    const BudgetCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("t.jpg");
    fixtures::WriteJpeg(path, c.width, c.height);
    const std::size_t bytes = static_cast<std::size_t>(c.width) * c.height * 3;
    ListBitmapCache cache(c.budget);
    const ListBitmapCache::Source source{path, {}, std::max(c.width, c.height)};
    for (int key = 0; key < 30; ++key) {
        cache.Get(key, 1, source);
        cache.WaitUntilIdle();
        EXPECT_LE(cache.GetBytes(), std::max(c.budget, bytes));
    }
    EXPECT_EQ(cache.GetSize(), c.kept);
    EXPECT_EQ(cache.GetBytes(), c.kept * bytes);
    for (int key = 30 - static_cast<int>(c.kept); key < 30; ++key)
        EXPECT_TRUE(cache.Get(key, 1, source).ready) << key;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListBitmapBudget,
                         ::testing::Values(BudgetCase{"Thumbnails100", 100, 75, 400'000, 17},
                                           BudgetCase{"Cells200", 200, 150, 400'000, 4},
                                           BudgetCase{"Cells400", 400, 300, 800'000, 2},
                                           BudgetCase{"OneLargerThanTheBudget", 400, 300, 300'000,
                                                      1}),
                         RowName);

// A cell of another size keeps showing the bitmap it had until its new one is decoded.
TEST(ListBitmapCache, AnotherSizeShowsTheKeptBitmapMeanwhile) {
    using Source = ListBitmapCache::Source;
    TempDir dir;
    const std::string small = dir.File("small.jpg");
    const std::string large = dir.File("large.jpg");
    fixtures::WriteJpeg(small, 100, 75);
    fixtures::WriteJpeg(large, 400, 300);
    ListBitmapCache cache;
    cache.Get(0, 1, Source{small, {}, 100});
    cache.WaitUntilIdle();
    const auto before = cache.Get(0, 1, Source{small, {}, 100});
    ASSERT_TRUE(before.ready);
    const auto meanwhile = cache.Get(0, 1, Source{small, large, 250});
    EXPECT_FALSE(meanwhile.ready);
    EXPECT_EQ(meanwhile.bitmap, before.bitmap);
    cache.WaitUntilIdle();
    const auto after = cache.Get(0, 1, Source{small, large, 250});
    ASSERT_TRUE(after.ready);
    ASSERT_NE(after.bitmap, nullptr);
    // From the larger file, at the scale that covers the new size.
    EXPECT_GE(after.bitmap->width, 250);
    // A new version (the picture turned) is not the same picture: nothing is shown meanwhile.
    EXPECT_EQ(cache.Get(0, 2, Source{small, large, 250}).bitmap, nullptr);
}

TEST(ListBitmapCache, NewVersionForgetAndMissingFiles) {
    Thumbnails files(2);
    ListBitmapCache cache(10 * kSquareBytes);
    cache.Get(0, 1, files.paths[0]);
    cache.WaitUntilIdle();
    ASSERT_TRUE(cache.Get(0, 1, files.paths[0]).ready);
    // A new thumbnail after a turn: the kept bitmap is not the picture's any more.
    EXPECT_FALSE(cache.Get(0, 2, files.paths[1]).ready);
    cache.WaitUntilIdle();
    const auto turned = cache.Get(0, 2, files.paths[1]);
    ASSERT_TRUE(turned.ready);
    ExpectSamePixels(turned.bitmap, CPicture::LoadListBitmap(files.paths[1]));

    cache.Forget(0);
    EXPECT_EQ(cache.GetSize(), 0u);
    EXPECT_FALSE(cache.Get(0, 2, files.paths[1]).ready);

    // No thumbnail file: ready, without a bitmap; no file named at all: ready at once.
    cache.Get(7, 1, files.dir.File("missing.jpg"));
    cache.WaitUntilIdle();
    const auto missing = cache.Get(7, 1, files.dir.File("missing.jpg"));
    EXPECT_TRUE(missing.ready);
    EXPECT_EQ(missing.bitmap, nullptr);
    EXPECT_TRUE(cache.Get(8, 1, "").ready);
}

TEST(ListBitmapCache, PictureDecodesItsListBitmapOnFirstUse) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 64, 48);
    fixtures::SetMTime(dir.File("a.jpg"), 1'600'000'000);
    // Fresh thumbnails, so the picture has files to rename.
    for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
        ::mkdir(dir.File(kind).c_str(), 0777);
        fixtures::WriteJpeg(dir.File(std::string(kind) + "/a_" + kind + ".jpg"), 100, 75);
    }
    CPicture picture(dir.File("a.jpg"), "");
    const std::string thumb = picture.GetThumbFullPath(CPicture::kThumb100);
    EXPECT_EQ(picture.GetListBitmapPath(), thumb);
    const std::uint64_t version = picture.GetListBitmapVersion();
    ExpectSamePixels(picture.GetListBitmap(), CPicture::LoadListBitmap(thumb));
    picture.UpdateThumbnails();
    EXPECT_NE(picture.GetListBitmapVersion(), version);
    const std::uint64_t beforeRename = picture.GetListBitmapVersion();
    Failures failures;
    ASSERT_TRUE(picture.Rename("b", failures));
    EXPECT_EQ(picture.GetListBitmapPath(), picture.GetThumbFullPath(CPicture::kThumb100));
    EXPECT_NE(picture.GetListBitmapVersion(), beforeRename);
    ExpectSamePixels(picture.GetListBitmap(),
                     CPicture::LoadListBitmap(picture.GetListBitmapPath()));
}

} // namespace
