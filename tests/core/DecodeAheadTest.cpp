#include "pictures/thumbnails/DecodeAhead.h"

#include "pictures/raw/RawSidecar.h"
#include "support/Fixtures.h"
#include "support/RawFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeAhead, HandsOutTheFittedPixelsOfWhatWasAskedFor) {
    TempDir dir;
    const std::string path = dir.File("photo.jpg");
    fixtures::WriteJpeg(path, 1600, 1200);
    DecodeAhead ahead;
    ahead.Request(path, 400, 400);
    const auto pixels = ahead.Take(path, 400, 400);
    ASSERT_NE(pixels, nullptr);
    // The smallest decode that covers 400 x 300: a quarter of each side.
    EXPECT_EQ(pixels->width, 400);
    EXPECT_EQ(pixels->height, 300);
    // Asked for again, the same pixels; for another window size or file, none.
    EXPECT_EQ(ahead.Take(path, 400, 400), pixels);
    EXPECT_EQ(ahead.Take(path, 800, 800), nullptr);
    EXPECT_EQ(ahead.Take(dir.File("other.jpg"), 400, 400), nullptr);
}

TEST(DecodeAhead, AFileChangedSinceItsDecodeIsNotHandedOut) {
    TempDir dir;
    const std::string path = dir.File("photo.jpg");
    fixtures::WriteJpeg(path, 640, 480);
    DecodeAhead ahead;
    ahead.Request(path, 100, 100);
    ASSERT_NE(ahead.Take(path, 100, 100), nullptr);
    // A turned picture is a new file under the same name.
    const std::string turned = dir.File("turned.jpg");
    fixtures::WriteJpeg(turned, 480, 640);
    ASSERT_EQ(std::rename(turned.c_str(), path.c_str()), 0);
    EXPECT_EQ(ahead.Take(path, 100, 100), nullptr);
}

// A RAW turns in its sidecar, the file itself as it was.
TEST(DecodeAhead, ARawTurnedSinceItsDecodeIsNotHandedOut) {
    TempDir dir;
    const std::string path = dir.File("DSC_0001.NEF");
    fixtures::WriteFile(path, fixtures::MakeDng());
    DecodeAhead ahead;
    ahead.Request(path, 100, 100);
    ASSERT_NE(ahead.Take(path, 100, 100), nullptr);
    ASSERT_EQ(RawSidecar::Turn(path, Transformation::Rotate90, nullptr), std::nullopt);
    EXPECT_EQ(ahead.Take(path, 100, 100), nullptr);
    ahead.Request(path, 100, 100);
    const auto turned = ahead.Take(path, 100, 100);
    ASSERT_NE(turned, nullptr);
    EXPECT_LT(turned->width, turned->height);
}

TEST(DecodeAhead, SmallPicturesAndBadFiles) {
    TempDir dir;
    const std::string small = dir.File("small.jpg");
    fixtures::WriteJpeg(small, 50, 30);
    const std::string broken = dir.File("broken.jpg");
    fixtures::WriteFile(broken, std::string("not a picture"));
    DecodeAhead ahead;
    ahead.Request(small, 1000, 800);
    const auto pixels = ahead.Take(small, 1000, 800);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 50); // never more than full size
    ahead.Request(broken, 1000, 800);
    EXPECT_EQ(ahead.Take(broken, 1000, 800), nullptr);
    ahead.Request(dir.File("missing.jpg"), 1000, 800);
    EXPECT_EQ(ahead.Take(dir.File("missing.jpg"), 1000, 800), nullptr);
}

} // namespace
