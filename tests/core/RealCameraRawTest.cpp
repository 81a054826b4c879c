// RAW files real cameras wrote (tests/core/camera-raw, each named with its source and licence in
// the README there): each gets its thumbnails, in the size and the orientation it is shown in,
// the scene where the camera's own preview has it, and Image Information's record.
#include "pictures/CPicture.h"
#include "pictures/imaging/Image.h"
#include "pictures/metadata/PictureMetadata.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// The mean brightness of each cell of a grid laid over the picture, row by row.
std::vector<double> BrightnessGrid(const RgbImage& image, int columns, int rows) {
    std::vector<double> sums(static_cast<std::size_t>(columns * rows), 0);
    std::vector<int> counts(sums.size(), 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
            const std::size_t cell = static_cast<std::size_t>(y * rows / image.height * columns +
                                                              x * columns / image.width);
            sums[cell] += 0.299 * image.pixels[at] + 0.587 * image.pixels[at + 1] +
                          0.114 * image.pixels[at + 2];
            ++counts[cell];
        }
    }
    for (std::size_t cell = 0; cell < sums.size(); ++cell)
        sums[cell] /= std::max(counts[cell], 1);
    return sums;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double meanA = std::accumulate(a.begin(), a.end(), 0.0) / static_cast<double>(a.size());
    const double meanB = std::accumulate(b.begin(), b.end(), 0.0) / static_cast<double>(b.size());
    double products = 0, squaresA = 0, squaresB = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        products += (a[i] - meanA) * (b[i] - meanB);
        squaresA += (a[i] - meanA) * (a[i] - meanA);
        squaresB += (b[i] - meanB) * (b[i] - meanB);
    }
    return products / std::sqrt(squaresA * squaresB);
}

// The picture turned a quarter clockwise, as EXIF orientation 6 shows it.
RgbImage TurnedClockwise(const RgbImage& image) {
    RgbImage turned{image.height, image.width, std::vector<std::uint8_t>(image.pixels.size())};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int toX = image.height - 1 - y;
            const int toY = x;
            for (int c = 0; c < 3; ++c)
                turned.pixels[(static_cast<std::size_t>(toY) * turned.width + toX) * 3 + c] =
                    image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3 + c];
        }
    }
    return turned;
}

struct RealRawRow {
    const char* name;
    const char* file;
    // The orientation a sidecar gives it (0: none, the camera's own holds). Thumbnails are as
    // wide as their size, whatever their shape; the RAW's size is given as it is shown.
    int sidecarOrientation;
    int shownWidth;
    int shownHeight;
    int thumbnailWidth;
    int thumbnailHeight;
    const char* camera;
    const char* rawSize;
};

const RealRawRow kRealRaws[] = {
    // Its 256-pixel preview is smaller than its linear (not mosaiced) sensor data.
    {"LgG4AsTheCameraHeldIt", "LG-H815.dng", 0, 600, 338, 400, 225, "LG Mobile LG-H815",
     "600 x 338"},
    {"LgG4TurnedInItsSidecar", "LG-H815.dng", 6, 338, 600, 400, 710, "LG Mobile LG-H815",
     "338 x 600"},
};

class RealCameraRaw : public testing::TestWithParam<RealRawRow> {};

TEST_P(RealCameraRaw, GetsThumbnailsOfItsSceneInTheSizeAndOrientationShown) {
    const RealRawRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.File(row.file);
    std::filesystem::copy_file(std::string(VEL_CAMERA_RAW_DIR) + "/" + row.file, path);
    const std::vector<std::uint8_t> original = fixtures::ReadFile(path);
    // As darktable and digiKam write a turn beside a RAW.
    if (row.sidecarOrientation != 0)
        fixtures::WriteFile(
            PictureMetadata::SidecarPath(path),
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
            "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
            "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" tiff:Orientation=\"" +
                std::to_string(row.sidecarOrientation) + "\"/></rdf:RDF></x:xmpmeta>");

    const auto image = Image::FromFile(path);
    ASSERT_TRUE(image && image->IsValid());
    EXPECT_EQ(image->GetWidth(), row.shownWidth);
    EXPECT_EQ(image->GetHeight(), row.shownHeight);

    CPicture picture(path, "");
    const auto thumbnail =
        decodecheck::DecodeJpegWhole(fixtures::ReadFile(picture.GetThumbFullPath("THUMB400")));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, row.thumbnailWidth);
    EXPECT_EQ(thumbnail->height, row.thumbnailHeight);
    // The scene lies where the camera's preview has it, turned as the picture is shown.
    auto preview = decodecheck::DecodeJpegWhole(fixtures::ExiftoolBinary(path, "PreviewImage"));
    ASSERT_TRUE(preview);
    if (row.sidecarOrientation == 6)
        preview = TurnedClockwise(*preview);
    const int columns = thumbnail->width > thumbnail->height ? 8 : 4;
    const int rows = thumbnail->width > thumbnail->height ? 4 : 8;
    EXPECT_GT(Correlation(BrightnessGrid(*thumbnail, columns, rows),
                          BrightnessGrid(*preview, columns, rows)),
              0.9);

    const auto record = PictureMetadata::ReadCameraRecord(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->camera, row.camera);
    EXPECT_EQ(record->rawSize, row.rawSize);
    EXPECT_EQ(record->rawNote, "");
    // Never written into.
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

INSTANTIATE_TEST_SUITE_P(Rows, RealCameraRaw, testing::ValuesIn(kRealRaws), RowName);

} // namespace
