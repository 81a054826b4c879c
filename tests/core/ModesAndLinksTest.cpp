// Files someone else planted in a catalogue directory: a replaced file never takes a mode the
// umask forbids (no setuid, setgid or sticky bit, even for root), a link is replaced rather than
// written through, a thumbnail folder that is another user's link to elsewhere is never
// written, renamed or deleted in, and a picture or sidecar that is another user's link to what
// only root may read is not read.
#include "VelcatProcess.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
// Serves as uid and as gid in the chown calls. Root runs velcat in all tests but the last, so a
// link given to this id is another user's there, and the user's own in the last.
constexpr uid_t kNobody = 65534;

// The umask belongs to the whole process and is inherited by its children, so the value set here
// also rules what a started program creates. The destructor puts the earlier one back for the
// tests that follow.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// Uses lstat, so a link that was left in place shows as a link and fails S_ISREG, where stat would
// describe its target. A path that cannot be examined gives 0, which is no regular file either.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

class ModesAndLinks : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running as well, so none of the chown calls is
        // tried without the right to make them.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the faults are root writing where it should not";
        fs::create_directory(m_dir);
        fs::create_directory(m_elsewhere);
        fixtures::WriteJpeg(m_dir + "/beach.jpg", 64, 48);
    }

    // A link in the catalogue directory made by another user.
    static void PlantLink(const std::string& target, const std::string& link) {
        // Root makes the link and then hands it over. lchown changes the owner of the link itself;
        // chown would follow it and give away the target.
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    }

    // Goes on one character after each hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    std::size_t Count(const std::string& text, const std::string& part) const {
        std::size_t count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // Declared first, so it is set before m_root is built and undone after m_root is destroyed.
    // Under 022 a file created with 0666 gets 0644.
    const ScopedUmask m_umask{022};
    TempDir m_root;
    // Both paths are made from m_root and so must stay declared after it.
    const std::string m_dir = m_root.File("photos");
    const std::string m_elsewhere = m_root.File("elsewhere");
};

TEST_F(ModesAndLinks, SavingThroughALinkToASetuidFileReplacesTheLinkWithAPlainFile) {
    const std::string target = m_elsewhere + "/setuid-program";
    fixtures::WriteFile(target, std::string("#!/bin/sh\n"));
    ::chmod(target.c_str(), 06777);
    PlantLink(target, m_dir + "/pictures.xml");

    const auto result = RunVelcat({"props", m_dir, "--name", "Summer"});
    // The link led to no catalogue: the save refuses to replace what it could not read.
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    // The refused save must change neither the target's text nor its setuid and setgid bits.
    EXPECT_EQ(fixtures::ReadText(target), "#!/bin/sh\n");
    EXPECT_EQ(ModeOf(target) & 07777, 06777u);

    // For the second half a real catalogue is made and copied into the target, so that the load
    // through the link succeeds and the save goes ahead.
    fs::remove(m_dir + "/pictures.xml");
    ASSERT_TRUE(RunVelcat({"update", m_dir}).Succeeded());
    // Writes into the file that already exists: the later check for 06777 relies on its mode
    // surviving this.
    fixtures::WriteFile(target, fixtures::ReadText(m_dir + "/pictures.xml"));
    fs::remove(m_dir + "/pictures.xml");
    PlantLink(target, m_dir + "/pictures.xml");
    const auto saved = RunVelcat({"props", m_dir, "--name", "Summer"});
    ASSERT_TRUE(saved.Succeeded()) << saved.Describe();
    const mode_t mode = ModeOf(m_dir + "/pictures.xml");
    EXPECT_TRUE(S_ISREG(mode));
    // Not a mode taken over from the target: 06777 without the special bits and less 022 would be
    // 0755. A new file's 0666 less 022 gives 0644.
    EXPECT_EQ(mode & 07777, 0644u);
    EXPECT_EQ(ModeOf(target) & 07777, 06777u);
    // The new name stands only in the file that replaced the link.
    EXPECT_EQ(fixtures::ReadText(target).find("Summer"), std::string::npos);
}

TEST_F(ModesAndLinks, ReplacedFilesKeepOnlyTheModeTheUmaskAllows) {
    // The result is the old mode without its special bits and less the umask: 01777 becomes 0777,
    // then 0755. 0600 has nothing to lose and must not be widened to 0644 either.
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{06755, 0755}, {01777, 0755}, {0666, 0644}, {0600, 0600}};
    // The same picture is turned again for each row, so its mode is set anew first. A failure
    // prints the old mode in octal, as the table has it.
    for (const auto& c : cases) {
        ::chmod((m_dir + "/beach.jpg").c_str(), c.before);
        const auto turned = RunVelcat({"rotate", m_dir + "/beach.jpg", "90"});
        ASSERT_TRUE(turned.Succeeded()) << turned.Describe();
        EXPECT_EQ(ModeOf(m_dir + "/beach.jpg") & 07777, c.after) << std::oct << c.before;
    }
}

TEST_F(ModesAndLinks, TurningALinkedPictureReplacesTheLinkAndLeavesItsTarget) {
    const std::string target = m_elsewhere + "/original.jpg";
    // The bytes are kept to show later that the turn did not reach the target through the link.
    const auto original = fixtures::WriteJpeg(target, 64, 48);
    ::chmod(target.c_str(), 04755);
    PlantLink(target, m_dir + "/linked.jpg");
    const auto turned = RunVelcat({"rotate", m_dir + "/linked.jpg", "90"});
    ASSERT_TRUE(turned.Succeeded()) << turned.Describe();
    EXPECT_EQ(fixtures::ReadFile(target), original);
    EXPECT_EQ(ModeOf(target) & 07777, 04755u);
    const mode_t mode = ModeOf(m_dir + "/linked.jpg");
    EXPECT_TRUE(S_ISREG(mode));
    EXPECT_EQ(mode & 07777, 0644u);
}

TEST_F(ModesAndLinks, AnotherUsersThumbnailLinkOutOfTheCatalogueIsNeverWrittenIn) {
    // With beach.jpg there are several pictures to make thumbnails for, so a refusal told for each
    // picture would break the count of one below.
    fixtures::WriteNumberedJpegs(m_dir, 5, 40, 30);
    PlantLink(m_elsewhere, m_dir + "/THUMB100");
    const std::string refusal = "velcat: Could not write thumbnails in: " + m_dir +
                                "/THUMB100\n\nIt is a link made by another user to a folder "
                                "elsewhere.\n";

    const auto updated = RunVelcat({"update", m_dir});
    EXPECT_EQ(updated.exitCode, 1) << updated.Describe();
    EXPECT_EQ(Count(updated.output, refusal), 1u) << updated.output;
    EXPECT_TRUE(fs::is_empty(m_elsewhere));

    // A thumbnail waiting there is neither renamed nor deleted with its picture.
    fixtures::WriteFile(m_elsewhere + "/beach_THUMB100.jpg", std::string("not ours"));
    // These are the names the thumbnails of beach.jpg and p0.jpg would have, so a rename or delete
    // that went through the link would hit them.
    fixtures::WriteFile(m_elsewhere + "/p0_THUMB100.jpg", std::string("not ours"));
    // The exit code is 1 although the picture itself is renamed, and likewise deleted in the next
    // call, as the checks after them show.
    EXPECT_EQ(RunVelcat({"rename", m_dir + "/beach.jpg", "shore"}).exitCode, 1);
    EXPECT_EQ(RunVelcat({"delete", m_dir + "/p0.jpg"}).exitCode, 1);
    EXPECT_TRUE(fixtures::Exists(m_dir + "/shore.jpg"));
    EXPECT_FALSE(fixtures::Exists(m_dir + "/p0.jpg"));
    EXPECT_EQ(fixtures::ReadText(m_elsewhere + "/beach_THUMB100.jpg"), "not ours");
    EXPECT_EQ(fixtures::ReadText(m_elsewhere + "/p0_THUMB100.jpg"), "not ours");
    EXPECT_FALSE(fixtures::Exists(m_elsewhere + "/shore_THUMB100.jpg"));
}

TEST_F(ModesAndLinks, ThumbnailLinksInsideTheCatalogueOrOfOurOwnAreUsed) {
    fs::create_directory(m_dir + "/.cache");
    fs::create_directory(m_dir + "/.cache/small");
    // Owned by another user, yet leading to a folder inside the catalogue, which is enough for it
    // to be used.
    PlantLink(m_dir + "/.cache/small", m_dir + "/THUMB100");
    // Made by the user running Vel (root here): a place of their choosing, elsewhere.
    fs::create_symlink(m_elsewhere, m_dir + "/THUMB400");

    const auto updated = RunVelcat({"update", m_dir});
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();
    EXPECT_TRUE(fixtures::Exists(m_dir + "/.cache/small/beach_THUMB100.jpg"));
    EXPECT_TRUE(fixtures::Exists(m_elsewhere + "/beach_THUMB400.jpg"));
}

// The folder's owner may plant links in it to files only root may read: root's update and embed
// would copy their contents into files anyone may read. A link to a file its maker may read is
// taken as ever.
TEST_F(ModesAndLinks, AnotherUsersLinksToWhatOnlyRootMayReadAreNotFollowed) {
    ASSERT_EQ(::chown(m_dir.c_str(), kNobody, kNobody), 0);
    fixtures::WriteJpeg(m_elsewhere + "/secret.jpg", 40, 30);
    fixtures::MetadataFields secretFields;
    secretFields.xmpDescription = "root's secret";
    // A second language, so that a leak through the translations alone is noticed too.
    secretFields.xmpLanguages = {{"de-DE", "Geheimnis"}};
    fixtures::WriteFile(m_elsewhere + "/secret.xmp", fixtures::XmpPacket(secretFields));
    for (const char* secret : {"/secret.jpg", "/secret.xmp"})
        ASSERT_EQ(::chmod((m_elsewhere + secret).c_str(), 0600), 0);
    // Root's file as well, but left with the mode it was created with, so the link's owner may
    // read it and the link is taken.
    fixtures::WriteJpeg(m_elsewhere + "/open.jpg", 40, 30);
    const auto secretXmp = fixtures::ReadFile(m_elsewhere + "/secret.xmp");
    PlantLink(m_elsewhere + "/secret.jpg", m_dir + "/link.jpg");
    PlantLink(m_elsewhere + "/open.jpg", m_dir + "/shared.jpg");
    // The picture is an ordinary file; only its sidecar is a link to the secret.
    fixtures::WriteSimpleGif(m_dir + "/a.gif", 40, 30);
    PlantLink(m_elsewhere + "/secret.xmp", m_dir + "/a.gif.xmp");

    const auto updated = RunVelcat({"update", m_dir});
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();
    const std::string catalogue = fixtures::ReadText(m_dir + "/pictures.xml");
    EXPECT_EQ(catalogue.find("link.jpg"), std::string::npos);
    EXPECT_EQ(catalogue.find("root's secret"), std::string::npos);
    EXPECT_NE(catalogue.find("shared.jpg"), std::string::npos);
    // A thumbnail would be a readable copy of the secret picture, even with the catalogue silent
    // about it.
    EXPECT_FALSE(fixtures::Exists(m_dir + "/THUMB100/link_THUMB100.jpg"));
    EXPECT_TRUE(fixtures::Exists(m_dir + "/THUMB100/shared_THUMB100.jpg"));

    // Gives embed words to write for the GIF, whose caption goes into the sidecar path where the
    // link stands.
    ASSERT_TRUE(RunVelcat({"describe", m_dir, "a", "gif words"}).Succeeded());
    const auto embedded = RunVelcat({"embed", m_dir});
    ASSERT_TRUE(embedded.Succeeded()) << embedded.Describe();
    EXPECT_FALSE(fs::is_symlink(m_dir + "/a.gif.xmp"));
    const std::string sidecar = fixtures::ReadText(m_dir + "/a.gif.xmp");
    EXPECT_NE(sidecar.find("gif words"), std::string::npos) << sidecar;
    // A sidecar merged with what the link led to would carry the secret's fields along, so both
    // languages are looked for.
    EXPECT_EQ(sidecar.find("root's secret"), std::string::npos) << sidecar;
    EXPECT_EQ(sidecar.find("Geheimnis"), std::string::npos) << sidecar;
    EXPECT_EQ(fixtures::ReadFile(m_elsewhere + "/secret.xmp"), secretXmp);
}

// Run as that user, its own links lead where it may read, and are followed.
TEST_F(ModesAndLinks, AUsersOwnLinksAreFollowedWhenItRunsVelcat) {
    ::chmod(m_root.Path().c_str(), 0755);
    // The program is copied below m_root, which was just opened to others, because the other user
    // must be able to reach it by its path.
    const std::string velcat = m_root.File("velcat");
    fs::copy_file(VELCAT_PATH, velcat);
    ::chmod(velcat.c_str(), 0755);
    // The child has to create the catalogue and the thumbnail folder in here, which it can do only
    // as the owner.
    for (const std::string& folder : {m_dir, m_elsewhere})
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    fixtures::WriteJpeg(m_elsewhere + "/mine.jpg", 40, 30);
    fixtures::WriteXmpSidecar(m_elsewhere + "/mine.xmp", "my words");
    // Owned by that user with 0600, so the links lead to files it may read itself, unlike root's
    // 0600 files in the test before.
    for (const char* mine : {"/mine.jpg", "/mine.xmp"}) {
        ASSERT_EQ(::chown((m_elsewhere + mine).c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod((m_elsewhere + mine).c_str(), 0600), 0);
    }
    PlantLink(m_elsewhere + "/mine.jpg", m_dir + "/mine.jpg");
    fixtures::WriteSimpleGif(m_dir + "/b.gif", 40, 30);
    PlantLink(m_elsewhere + "/mine.xmp", m_dir + "/b.gif.xmp");

    // Started through ChildProcess directly, so that the uid can be passed; the working directory
    // is one that user may enter.
    ChildProcess::Limits asNobody;
    asNobody.runAsUid = kNobody;
    asNobody.workingDirectory = m_root.Path();
    const auto updated = ChildProcess::Run({velcat, "update", m_dir}, asNobody);
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();
    const std::string catalogue = fixtures::ReadText(m_dir + "/pictures.xml");
    EXPECT_NE(catalogue.find("mine.jpg"), std::string::npos);
    EXPECT_NE(catalogue.find("<Description>my words</Description>"), std::string::npos)
        << catalogue;
    EXPECT_TRUE(fixtures::Exists(m_dir + "/THUMB100/mine_THUMB100.jpg"));
}

} // namespace
