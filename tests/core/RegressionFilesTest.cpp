// Every file in tests/core/regressions once made a fuzz target fail. Each is fed to every reader
// of outside bytes, with the promises the fuzz targets check: no crash, no leak, and results that
// read again.
#include "catalogue/CVelDoc.h"
#include "catalogue/CatalogueWriter.h"
#include "catalogue/DebugLog.h"
#include "pictures/CPicture.h"
#include "pictures/ExifOrientation.h"
#include "pictures/GifHandle.h"
#include "pictures/GifTransform.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

std::vector<std::string> RegressionFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VEL_REGRESSIONS_DIR))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RegressionFile : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        debuglog::SetSink([](std::string_view) {});
        m_bytes = fixtures::ReadFile(std::string(VEL_REGRESSIONS_DIR) + "/" + GetParam());
    }
    void TearDown() override { debuglog::SetSink({}); }

    std::vector<std::uint8_t> m_bytes;
    RecordingPrompt m_prompt;
};

TEST_P(RegressionFile, ExifOrientationReadsAndWritesBack) {
    const int read = ExifOrientation::Read(m_bytes);
    EXPECT_GE(read, 1);
    EXPECT_LE(read, 8);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const auto patched = ExifOrientation::Write(m_bytes, orientation);
        if (patched) {
            EXPECT_EQ(ExifOrientation::Read(*patched), orientation);
        }
    }
    ExifOrientation::PrepareForQuarterTurn(m_bytes);
}

TEST_P(RegressionFile, GifTransformMakesFilesThatReadWhole) {
    for (Transformation transformation : kAllTransformations) {
        const TransformResult result = GifTransform::Transform(m_bytes, transformation);
        const auto* turned = std::get_if<std::vector<std::uint8_t>>(&result);
        if (!turned) {
            continue;
        }
        GifReader reader(*turned);
        ASSERT_TRUE(reader.IsValid()) << static_cast<int>(transformation);
        EXPECT_EQ(DGifSlurp(reader.Get()), GIF_OK) << static_cast<int>(transformation);
    }
}

TEST_P(RegressionFile, ThumbnailsThatAreWrittenDecode) {
    for (const char* name : {"picture.jpg", "picture.gif"}) {
        TempDir dir;
        fixtures::WriteFile(dir.File(name), m_bytes);
        CPicture picture(dir.File(name), "");
        const bool hasThumb100 = fixtures::Exists(picture.GetThumbFullPath(CPicture::kThumb100));
        EXPECT_EQ(hasThumb100, picture.GetListBitmap() != nullptr) << name;
        EXPECT_TRUE(m_prompt.GetShown().empty()) << name;
    }
}

TEST_P(RegressionFile, CatalogueFileOpensAndSavesWellFormed) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 16, 16);
    fixtures::WriteFile(dir.File(CVelDoc::kCatalogueFileName), m_bytes);
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    EXPECT_TRUE(document.OnOpenDocument(dir.File(CVelDoc::kCatalogueFileName)));
    const auto text = CatalogueWriter::Serialise(document);
    ASSERT_TRUE(text);
    pugi::xml_document written;
    EXPECT_TRUE(written.load_buffer(text->data(), text->size(), pugi::parse_full));
}

INSTANTIATE_TEST_SUITE_P(Regressions, RegressionFile, testing::ValuesIn(RegressionFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
