// velcat on a camera folder of photos and videos: listed with their container and length,
// thumbnailed, described, searched, deleted and restored as pictures are, never turned.
#include "VelcatProcess.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A phone's folder: a photo and a video sharing a base name, and a QuickTime video named in
// capitals.
std::string MakeCameraFolder(const TempDir& temp) {
    const std::string dir = temp.File("Camera");
    ::mkdir(dir.c_str(), 0777);
    // IMG_1.JPG and IMG_1.MP4 clash once the extension is dropped, while clip has no rival. One
    // folder therefore covers both ways a video is named in the catalogue: by its base name and by
    // its whole file name.
    fixtures::WriteJpeg(dir + "/IMG_1.JPG", 64, 48);
    fixtures::WriteVideo(dir + "/IMG_1.MP4");
    fixtures::WriteVideo(dir + "/clip.MOV");
    return dir;
}

TEST(VelcatVideo, ListsAVideosContainerAndLengthWithItsThumbnails) {
    TempDir temp;
    const std::string dir = MakeCameraFolder(temp);
    const auto updated = RunVelcat({"update", dir});
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();

    const auto listed = RunVelcat({"list", "--json", dir});
    ASSERT_TRUE(listed.Succeeded()) << listed.Describe();
    const std::string& json = listed.output;
    EXPECT_NE(json.find("\"fileName\":\"IMG_1\",\"imageName\":\"IMG_1.JPG\""), std::string::npos)
        << json;
    // The photo keeps the base name; the video beside it is stored under its whole name.
    EXPECT_NE(json.find("\"fileName\":\"IMG_1.MP4\""), std::string::npos) << json;
    // A picture has no duration; the tags follow in every entry.
    EXPECT_NE(json.find("\"format\":\"jpeg\",\"rating\""), std::string::npos) << json;
    // The keys are matched together with their neighbours, so these checks depend on the order of
    // the fields as well as on their values. The length is a bare number of seconds, 2 for the
    // clip WriteVideo makes when it is given no spec.
    EXPECT_NE(json.find("\"format\":\"mp4\",\"duration\":2,\"rating\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"format\":\"mov\",\"duration\":2,\"rating\""), std::string::npos) << json;
    EXPECT_TRUE(fixtures::Exists(dir + "/THUMB100/clip_THUMB100.jpg"));
    EXPECT_TRUE(fixtures::Exists(dir + "/THUMB400/clip_THUMB400.jpg"));
    // A thumbnail's name is the entry's name plus _THUMB100.jpg. Dropping .MP4 here would give
    // IMG_1_THUMB100.jpg, the name that belongs to the photo.
    EXPECT_TRUE(fixtures::Exists(dir + "/THUMB100/IMG_1.MP4_THUMB100.jpg")) << json;

    // The gallery page links the video itself behind its thumbnail.
    ASSERT_TRUE(RunVelcat({"publish", dir}).Succeeded());
    const std::string page = fixtures::ReadText(dir + "/index.html");
    EXPECT_NE(page.find("<a href=\"clip.MOV\"><img src=\"THUMB400/clip_THUMB400.jpg\""),
              std::string::npos)
        << page;
}

TEST(VelcatVideo, DescribesSearchesAndEmbedsIntoASidecarOnly) {
    TempDir temp;
    const std::string dir = MakeCameraFolder(temp);
    // Read before the first command runs, so that a write into the video by update, describe or
    // embed would show in the comparison below.
    const auto bytes = fixtures::ReadFile(dir + "/clip.MOV");
    ASSERT_TRUE(RunVelcat({"update", dir}).Succeeded());
    const auto described = RunVelcat({"describe", dir, "clip", "Boats leaving the harbour"});
    ASSERT_TRUE(described.Succeeded()) << described.Describe();

    // The search starts at the folder above Camera, so the hit has to come from below the path
    // given.
    const auto found = RunVelcat({"search", temp.Path(), "harbour"});
    ASSERT_TRUE(found.Succeeded()) << found.Describe();
    EXPECT_NE(found.output.find("clip.MOV"), std::string::npos) << found.output;

    const auto embedded = RunVelcat({"embed", dir, "clip"});
    ASSERT_TRUE(embedded.Succeeded()) << embedded.Describe();
    EXPECT_EQ(fixtures::ReadFile(dir + "/clip.MOV"), bytes);
    // With the video's bytes unchanged, the description has to be in the sidecar, whose name is
    // the whole file name plus .xmp.
    EXPECT_NE(fixtures::ReadText(dir + "/clip.MOV.xmp").find("Boats leaving the harbour"),
              std::string::npos);
}

TEST(VelcatVideo, RefusesToTurnAVideo) {
    TempDir temp;
    const std::string dir = MakeCameraFolder(temp);
    const auto bytes = fixtures::ReadFile(dir + "/clip.MOV");
    // No update comes first, so the refusal has to hold for a folder that was not catalogued yet.
    // The byte comparison below shows that the file was not altered before the refusal.
    const auto turned = RunVelcat({"rotate", dir + "/clip.MOV", "90"});
    EXPECT_EQ(turned.exitCode, 1) << turned.Describe();
    EXPECT_NE(turned.output.find("Vel does not turn videos"), std::string::npos) << turned.output;
    EXPECT_EQ(fixtures::ReadFile(dir + "/clip.MOV"), bytes);
}

TEST(VelcatVideo, DeletesAndRestoresAVideoWithItsDescription) {
    TempDir temp;
    const std::string dir = MakeCameraFolder(temp);
    const auto bytes = fixtures::ReadFile(dir + "/clip.MOV");
    ASSERT_TRUE(RunVelcat({"update", dir}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir, "clip", "Boats"}).Succeeded());

    const auto deleted = RunVelcat({"delete", dir + "/clip.MOV"});
    ASSERT_TRUE(deleted.Succeeded()) << deleted.Describe();
    EXPECT_FALSE(fixtures::Exists(dir + "/clip.MOV"));
    EXPECT_FALSE(fixtures::Exists(dir + "/THUMB100/clip_THUMB100.jpg"));

    // Restore is given the path the video had, though nothing is at that path now. It has to bring
    // back the same bytes, the thumbnail and the catalogue entry.
    const auto restored = RunVelcat({"restore", dir + "/clip.MOV"});
    ASSERT_TRUE(restored.Succeeded()) << restored.Describe();
    EXPECT_EQ(fixtures::ReadFile(dir + "/clip.MOV"), bytes);
    EXPECT_TRUE(fixtures::Exists(dir + "/THUMB100/clip_THUMB100.jpg"));
    // Without --json a line ends with the file name, a tab and the description. Matching up to the
    // line end shows that nothing follows Boats.
    EXPECT_NE(RunVelcat({"list", dir}).output.find("clip.MOV\tBoats\n"), std::string::npos);
}

} // namespace
