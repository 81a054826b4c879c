// Files that are not the pictures their names promise: the scan finishes, they get no thumbnail
// and nobody is asked anything, and the good pictures beside them are unharmed. Memory stays
// bounded: the same scan runs inside a 1 GiB address space.
#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "pictures/imaging/Image.h"
#include "support/ChildProcess.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/ScopedPixelBudget.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Integer division rounds down, so a file of 5 bytes keeps its first 2. The header at the start
// survives and the end of the picture data is lost. Empty input gives empty output.
Bytes FirstHalf(const Bytes& bytes) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
}

// The GIF passes through a scratch file in dir. It is removed before the return, or it would be
// left among the files the test lays out for the scan.
Bytes GifBytes(const TempDir& dir, int width, int height) {
    const std::string path = dir.File("made.gif.tmp");
    fixtures::WriteSimpleGif(path, width, height);
    Bytes bytes = fixtures::ReadFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// A small JPEG whose frame header claims 65000 x 65000 pixels.
Bytes HugeClaimJpeg() {
    Bytes bytes = fixtures::EncodeJpeg(fixtures::MakePattern(16, 16));
    // A baseline frame header starts with the marker FF C0, then two bytes of length and one of
    // precision. Height follows at i + 5 and i + 6, width at i + 7 and i + 8, high byte first.
    // 65000 splits into 253 and 232, since 253 * 256 + 232 = 65000. The bound i + 9 < size keeps
    // the last write inside the buffer.
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = bytes[i + 7] = 65000 >> 8;
            bytes[i + 6] = bytes[i + 8] = 65000 & 255;
            return bytes;
        }
    }
    // Without this a JPEG with no such header would go out unchanged, and huge.jpg would be an
    // ordinary good picture listed among the bad ones.
    throw std::runtime_error("no frame header");
}

// A small GIF whose logical screen claims 65535 x 65535 pixels.
Bytes HugeScreenGif(const TempDir& dir) {
    Bytes bytes = GifBytes(dir, 8, 8);
    // In a GIF the six bytes of signature are followed by the screen width and height, two bytes
    // each. With both bytes at 0xFF the value is 65535 in either byte order. The image data behind
    // them stays that of an 8 x 8 picture.
    bytes[6] = bytes[7] = bytes[8] = bytes[9] = 0xFF;
    return bytes;
}

Bytes RandomBytes(std::size_t size) {
    // The seed is fixed, so every run scans the same bytes and a failure can be repeated. It also
    // means that a shorter result is the beginning of a longer one: random.gif holds the first
    // 3000 bytes of random.jpg.
    std::mt19937 random(7);
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

const Bytes kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                    0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
                    0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00,
                    0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49,
                    0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A JPEG named .gif, or a PNG named .jpg, is read by its content, like every picture.
const std::vector<std::string> kGood = {"good.jpg", "good.gif", "portrait.JPG", "jpeg-named.gif",
                                        "png-named.jpg"};
// Cut files are shown as far as they go, but get no thumbnail.
// A directory named folder.jpg is no picture at all.
const std::vector<std::string> kBad = {
    "empty.jpg", "empty.gif", "random.jpg",      "random.gif",    "tiff-named.jpg",
    "huge.jpg",  "huge.gif",  "header-only.jpg", "truncated.jpg", "truncated.gif"};

void MakeDirectory(const TempDir& dir) {
    fixtures::WriteJpeg(dir.File("good.jpg"), 320, 240);
    fixtures::WriteSimpleGif(dir.File("good.gif"), 60, 40);
    fixtures::WriteJpeg(dir.File("portrait.JPG"), 120, 200, fixtures::Subsampling::S444);

    // One encoded picture serves three files: whole under a .gif name, cut in half, and cut to its
    // first 200 bytes. The last cut needs the encoded JPEG to be at least 200 bytes long.
    const Bytes jpeg = fixtures::EncodeJpeg(fixtures::MakePattern(320, 240));
    fixtures::WriteFile(dir.File("empty.jpg"), Bytes{});
    fixtures::WriteFile(dir.File("empty.gif"), Bytes{});
    fixtures::WriteFile(dir.File("truncated.jpg"), FirstHalf(jpeg));
    fixtures::WriteFile(dir.File("truncated.gif"), FirstHalf(GifBytes(dir, 200, 150)));
    fixtures::WriteFile(dir.File("random.jpg"), RandomBytes(5000));
    fixtures::WriteFile(dir.File("random.gif"), RandomBytes(3000));
    fixtures::WriteFile(dir.File("png-named.jpg"), kPng);
    fixtures::WriteFile(dir.File("tiff-named.jpg"), Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0});
    // If the scan took this for a picture, CheckScan would count 16 names instead of 15 and report
    // it.
    std::filesystem::create_directory(dir.File("folder.jpg"));
    fixtures::WriteFile(dir.File("huge.jpg"), HugeClaimJpeg());
    fixtures::WriteFile(dir.File("huge.gif"), HugeScreenGif(dir));
    fixtures::WriteFile(dir.File("jpeg-named.gif"), jpeg);
    fixtures::WriteFile(dir.File("header-only.jpg"), Bytes(jpeg.begin(), jpeg.begin() + 200));
}

// Looks only for the file on disk, which is enough to prove that a thumbnail is absent. CheckScan
// decodes the files of good pictures, since a file that exists may still be cut short.
bool HasThumbnail(const CPicture& picture, const char* kind) {
    return fixtures::Exists(picture.GetThumbFullPath(kind));
}

// Failures as text, empty when the scanned catalogue is as it must be.
std::string CheckScan(const CVelDoc& document) {
    // Problems are collected rather than asserted, so that one run names every bad file, and so
    // that the same check can run in a child process that has only text and a return value to
    // report with.
    std::string failures;
    std::set<std::string> seen;
    // The pointer is used without a null check. That holds for a document fresh from a scan;
    // deleting a picture would leave a null slot.
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        const CPicture* picture = document.GetPicture(slot);
        const std::string name = picture->GetImageName();
        seen.insert(name);
        // A name in neither list counts as bad here, so it must have no thumbnail either. The
        // count at the end then reports it as one too many.
        const bool good = std::find(kGood.begin(), kGood.end(), name) != kGood.end();
        if (!good) {
            if (HasThumbnail(*picture, CPicture::kThumb100) ||
                HasThumbnail(*picture, CPicture::kThumb400) || picture->GetListBitmap())
                failures += name + " has a thumbnail\n";
            continue;
        }
        // The decoded width must match exactly, also where the source is smaller: good.gif is 60
        // pixels wide and still has to give thumbnails 100 and 400 wide.
        for (auto [kind, width] :
             {std::pair{CPicture::kThumb100, 100}, {CPicture::kThumb400, 400}}) {
            const auto pixels =
                decodecheck::DecodeJpegWhole(fixtures::ReadFile(picture->GetThumbFullPath(kind)));
            if (!pixels || pixels->width != width)
                failures += name + " has no whole " + kind + " thumbnail\n";
        }
        if (!picture->GetListBitmap())
            failures += name + " has no list bitmap\n";
    }
    // A good picture the scan missed never enters the loop, so only this count shows it. Names are
    // compared by number: 14 or 16 fails, 15 passes.
    if (seen.size() != kGood.size() + kBad.size())
        failures += "the scan found " + std::to_string(seen.size()) + " pictures\n";
    return failures;
}

// The directory has to be set first, because ScanDirectory takes no path of its own.
void Scan(const TempDir& dir, CVelDoc& document) {
    document.SetDirectory(dir.Path());
    document.ScanDirectory();
}

TEST(BadFiles, GetNoThumbnailAndLeaveTheOthersUnharmed) {
    TempDir dir;
    MakeDirectory(dir);
    RecordingPrompt prompt;
    CVelDoc document;
    Scan(dir, document);
    EXPECT_EQ(CheckScan(document), "");
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

TEST(BadFiles, ScanFitsInOneGibibyteOfAddressSpace) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit";
#else
    TempDir dir;
    MakeDirectory(dir);
    ChildProcess::Limits limits;
    // For scale, the 65000 x 65000 pixels claimed by huge.jpg would need 12,675,000,000 bytes at
    // three bytes a pixel, about twelve times this limit.
    limits.addressSpace = std::size_t{1} << 30;
    // A scan that hangs on a bad file ends as a failure after two minutes instead of blocking the
    // test run.
    limits.killAfter = std::chrono::seconds(120);
    // The files are made beforehand in the parent, so the limit applies to the scan and its check.
    // The check has to run in the child too, because the list bitmaps exist only in the memory of
    // the process that scanned.
    const auto result = ChildProcess::RunFunction(
        [&] {
            // Log lines are dropped so that the failure text written to stderr below stands alone.
            debuglog::SetSink([](std::string_view) {});
            CVelDoc document;
            Scan(dir, document);
            const std::string failures = CheckScan(document);
            std::fputs(failures.c_str(), stderr);
            return failures.empty() ? 0 : 1;
        },
        limits);
    EXPECT_TRUE(result.Succeeded()) << result.Describe();
#endif
}

TEST(BadFiles, PixelBudgetRefusesOnlyWhatNoScaledDecodeFits) {
    // Read before the scoped budget below replaces the default.
    EXPECT_EQ(Image::GetPixelBudget(), 250'000'000);
    const ScopedPixelBudget budget(1'000'000);
    TempDir dir;
    // 4.3 megapixels, decoded at a quarter (600 x 450) inside the budget.
    fixtures::WriteJpeg(dir.File("large.jpg"), 2400, 1800);
    // A GIF cannot be decoded scaled: 1.2 megapixels is refused, 0.8 is made.
    fixtures::WriteSimpleGif(dir.File("wide.gif"), 1200, 1000);
    fixtures::WriteSimpleGif(dir.File("fits.gif"), 1000, 800);
    RecordingPrompt prompt;
    // Without CPicture::Thumbnails::Defer the constructor makes the thumbnails at once, so the
    // files and the lowered budget must both be in place by now.
    const CPicture large(dir.File("large.jpg"), "");
    const CPicture refused(dir.File("wide.gif"), "");
    const CPicture fits(dir.File("fits.gif"), "");
    // At half size the picture is 1200 x 900, or 1,080,000 pixels, and still over the budget. A
    // quarter gives 270,000 pixels and is still wider than the 400 the larger thumbnail needs.
    EXPECT_TRUE(HasThumbnail(large, CPicture::kThumb400));
    EXPECT_TRUE(large.GetListBitmap());
    EXPECT_FALSE(HasThumbnail(refused, CPicture::kThumb100));
    EXPECT_FALSE(refused.GetListBitmap());
    EXPECT_TRUE(HasThumbnail(fits, CPicture::kThumb400));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

} // namespace
