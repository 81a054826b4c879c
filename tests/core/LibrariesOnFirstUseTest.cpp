// exiv2 and LibRaw are loaded when a picture first needs them: velcat makes the thumbnails of a
// JPEG that carries no metadata without loading either, reads the caption of one that carries
// one through exiv2, and a camera RAW's preview through LibRaw. The dynamic linker's own record
// of what it loads (LD_DEBUG=libs) tells which.
#include "VelcatProcess.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RawFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

enum class Picture { BareJpeg, CaptionedJpeg, Dng };

struct LibrariesRow {
    const char* name;
    Picture picture;
    bool exiv2Loaded;
    bool librawLoaded;
};

class LibrariesOnFirstUse : public testing::TestWithParam<LibrariesRow> {};

TEST_P(LibrariesOnFirstUse, LoadOnlyForThePicturesThatNeedThem) {
    const LibrariesRow& row = GetParam();
    TempDir dir;
    const bool raw = row.picture == Picture::Dng;
    const std::string picture = dir.File(raw ? "harbour.dng" : "harbour.jpg");
    if (raw) {
        fixtures::WriteFile(picture, fixtures::MakeDng());
    } else {
        fixtures::WriteJpeg(picture, 64, 48);
    }
    if (row.picture == Picture::CaptionedJpeg) {
        fixtures::MetadataFields fields;
        fields.xmpDescription = "Boats at dawn";
        fixtures::WriteMetadata(picture, fields);
    }
    const auto update =
        ChildProcess::Run({"/usr/bin/env", "LD_DEBUG=libs", VELCAT_PATH, "update", dir.Path()});
    ASSERT_TRUE(update.Succeeded()) << update.Describe();
    const auto loaded = [&](const char* library) {
        return update.output.find(library) != std::string::npos;
    };
    EXPECT_EQ(loaded("libvelexiv2.so"), row.exiv2Loaded);
    EXPECT_EQ(loaded("libexiv2.so"), row.exiv2Loaded);
    EXPECT_EQ(loaded("libraw_r.so"), row.librawLoaded);
    const bool captionRead =
        fixtures::ReadText(dir.File("pictures.xml")).find("Boats at dawn") != std::string::npos;
    EXPECT_EQ(captionRead, row.picture == Picture::CaptionedJpeg);
    EXPECT_FALSE(fixtures::ReadText(dir.File("THUMB100/harbour_THUMB100.jpg")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LibrariesOnFirstUse,
    testing::Values(LibrariesRow{"jpeg_without_metadata", Picture::BareJpeg, false, false},
                    LibrariesRow{"jpeg_with_an_xmp_caption", Picture::CaptionedJpeg, true, false},
                    LibrariesRow{"camera_raw", Picture::Dng, false, true}),
    RowName);

} // namespace
