// exiv2 is loaded when a picture first needs it: velcat makes the thumbnails of a picture that
// carries no metadata without loading it, and still reads the caption of one that does. The
// dynamic linker's own record of what it loads (LD_DEBUG=libs) tells which.
#include "VelcatProcess.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

struct ModuleRow {
    const char* name;
    bool captioned;
    bool exiv2Loaded;
};

class Exiv2Module : public testing::TestWithParam<ModuleRow> {};

TEST_P(Exiv2Module, LoadsOnlyForAPictureThatCarriesMetadata) {
    TempDir dir;
    const std::string picture = dir.File("harbour.jpg");
    fixtures::WriteJpeg(picture, 64, 48);
    if (GetParam().captioned) {
        fixtures::MetadataFields fields;
        fields.xmpDescription = "Boats at dawn";
        fixtures::WriteMetadata(picture, fields);
    }
    const auto update =
        ChildProcess::Run({"/usr/bin/env", "LD_DEBUG=libs", VELCAT_PATH, "update", dir.Path()});
    ASSERT_TRUE(update.Succeeded()) << update.Describe();
    EXPECT_EQ(update.output.find("libvelexiv2.so") != std::string::npos, GetParam().exiv2Loaded);
    EXPECT_EQ(update.output.find("libexiv2.so") != std::string::npos, GetParam().exiv2Loaded);
    const bool captionRead =
        fixtures::ReadText(dir.File("pictures.xml")).find("Boats at dawn") != std::string::npos;
    EXPECT_EQ(captionRead, GetParam().captioned);
    EXPECT_TRUE(fixtures::ReadText(dir.File("THUMB100/harbour_THUMB100.jpg")).size() > 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Exiv2Module,
                         testing::Values(ModuleRow{"without_metadata", false, false},
                                         ModuleRow{"with_an_xmp_caption", true, true}),
                         RowName);

} // namespace
