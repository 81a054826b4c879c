// The folders of an archive and velcat update -r over them: which folders count, that links never
// lead out of the tree or round in circles, and that one bad folder stops no other.
#include "catalogue/search/FolderTree.h"
#include "VelcatProcess.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 2024/harbour (two pictures), 2024/harbour/raw (one), 2024/alps (one), 2024/empty (none),
// .hidden (one), and links: a loop back to 2024, and one to a folder outside the archive.
class Archive : public testing::Test {
protected:
    void SetUp() override {
        // mkdir makes one level at a time, so a parent must stand before its children in this
        // list. A failed ASSERT in SetUp also keeps the test body from running on half a tree.
        for (const char* folder :
             {"archive", "archive/2024", "archive/2024/harbour", "archive/2024/harbour/raw",
              "archive/2024/alps", "archive/2024/empty", "archive/.hidden", "outside"})
            ASSERT_EQ(::mkdir(dir.File(folder).c_str(), 0755), 0);
        fixtures::WriteJpeg(File("2024/harbour/dawn.jpg"), 40, 30);
        fixtures::WriteJpeg(File("2024/harbour/dusk.jpg"), 40, 30);
        fixtures::WriteJpeg(File("2024/harbour/raw/dawn-raw.jpg"), 40, 30);
        fixtures::WriteSimpleGif(File("2024/alps/peak.gif"), 40, 30);
        fixtures::WriteJpeg(File(".hidden/secret.jpg"), 40, 30);
        fixtures::WriteJpeg(dir.File("outside/elsewhere.jpg"), 40, 30);
        // A relative target is resolved from the folder that holds the link, here 2024/harbour, so
        // this one leads up to the archive's root, and a walk that followed it would never end.
        ASSERT_EQ(::symlink("../..", File("2024/harbour/loop").c_str()), 0);
        ASSERT_EQ(::symlink(dir.File("outside").c_str(), File("2024/out").c_str()), 0);
        // This link stays inside the tree; following it would count the pictures of harbour twice.
        ASSERT_EQ(::symlink("harbour", File("2024/same-harbour").c_str()), 0);
    }

    std::string Root() const { return dir.File("archive"); }
    // Names here are relative to the archive; what lies outside it is reached through dir.File.
    std::string File(const std::string& name) const { return dir.File("archive/" + name); }

    TempDir dir;
};

TEST_F(Archive, WalksEveryFolderOnceAndNeverOutOfTheTree) {
    std::vector<std::string> visited;
    FolderTree::Walk(Root(), [&](const std::string& folder) { visited.push_back(folder); });
    // The order is part of the check: a folder comes before its subfolders, and siblings come by
    // name.
    const std::vector<std::string> expected = {
        Root(),
        File("2024"),
        File("2024/alps"),
        File("2024/empty"),
        File("2024/harbour"),
        File("2024/harbour/raw"),
    };
    EXPECT_EQ(visited, expected);
}

TEST_F(Archive, SubFoldersLeaveOutThumbnailsAndHiddenFolders) {
    // The update runs first so that harbour has thumbnail folders to leave out.
    ASSERT_EQ(RunVelcat({"update", File("2024/harbour")}).exitCode, 0);
    // The link loop is listed here although Walk does not go down it.
    const std::vector<std::string> expected = {File("2024/harbour/loop"), File("2024/harbour/raw")};
    EXPECT_EQ(FolderTree::SubFolders(File("2024/harbour")), expected);
}

TEST_F(Archive, RecursiveUpdateCataloguesEveryFolderWithPictures) {
    // Thumbnails are fresh only when newer than their picture, in whole seconds.
    for (const char* picture : {"2024/harbour/dawn.jpg", "2024/harbour/dusk.jpg",
                                "2024/harbour/raw/dawn-raw.jpg", "2024/alps/peak.gif"})
        fixtures::SetMTime(File(picture), std::time(nullptr) - 60);
    // harbour has two pictures, raw and alps one each: 4 pictures in 3 folders. With one thumbnail
    // in THUMB100 and one in THUMB400 for each picture, that makes 8.
    const ChildProcess::Result result = RunVelcat({"update", "-r", Root()});
    EXPECT_TRUE(result.Succeeded()) << result.Describe();
    EXPECT_NE(result.output.find("velcat: 3 folders, 4 pictures, 8 thumbnails made, 0 failures"),
              std::string::npos)
        << result.output;
    for (const char* folder : {"2024/harbour", "2024/harbour/raw", "2024/alps"})
        EXPECT_TRUE(fixtures::Exists(File(std::string(folder) + "/pictures.xml"))) << folder;
    EXPECT_TRUE(fixtures::Exists(File("2024/harbour/THUMB400/dusk_THUMB400.jpg")));
    for (const char* untouched : {"archive/2024/pictures.xml", "archive/2024/empty/pictures.xml",
                                  "archive/.hidden/pictures.xml", "outside/pictures.xml"})
        EXPECT_FALSE(fixtures::Exists(dir.File(untouched))) << untouched;

    // The long form of the option, over an unchanged tree: the same folders and pictures are
    // counted, but no thumbnail is made again.
    const ChildProcess::Result again = RunVelcat({"update", "--recursive", Root()});
    EXPECT_NE(again.output.find("3 folders, 4 pictures, 0 thumbnails made, 0 failures"),
              std::string::npos)
        << again.output;
}

TEST_F(Archive, AFailingFolderStopsNoOther) {
    // The XML breaks off before its closing tags, so this catalogue cannot be parsed.
    fixtures::WriteFile(File("2024/alps/pictures.xml"), std::string("<Pictures><Document>"));
    const ChildProcess::Result result = RunVelcat({"update", "-r", Root()});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    EXPECT_NE(result.output.find("1 failure"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("2024/alps/pictures.xml"), std::string::npos) << result.output;
    EXPECT_TRUE(fixtures::Exists(File("2024/harbour/pictures.xml")));
    EXPECT_TRUE(fixtures::Exists(File("2024/harbour/raw/pictures.xml")));
    // The unreadable catalogue is left as it was, not replaced by a new one that would lose its
    // contents.
    EXPECT_EQ(fixtures::ReadText(File("2024/alps/pictures.xml")), "<Pictures><Document>");
}

// A folder deeper than a path can name cannot be catalogued: it is named and counted as a
// failure, not passed over in silence.
TEST_F(Archive, AFolderDeeperThanAPathCanNameIsAFailure) {
    const std::string deep = File("2024/deep");
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
    // 250 characters stay below the usual limit of 255 for one name, so only the whole path
    // becomes too long.
    const std::string name(250, 'd');
    std::string path = deep;
    int parent = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(parent, 0);
    // Each level is made relative to its parent's descriptor, because mkdir with the whole path
    // would fail once that is too long. A round adds 251 characters, and PATH_MAX counts the
    // terminating null, so a path of PATH_MAX characters or more cannot be passed to a call.
    while (path.size() < PATH_MAX) {
        ASSERT_EQ(::mkdirat(parent, name.c_str(), 0755), 0);
        const int child = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(parent);
        ASSERT_GE(child, 0);
        parent = child;
        path += "/" + name;
    }
    ::close(parent);

    const ChildProcess::Result result = RunVelcat({"update", "-r", Root()});
    // The tree is deeper than std::filesystem can remove.
    ChildProcess::Run({"/bin/rm", "-rf", deep});
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    // Only the deepest folder is out of reach: before the last round the path was still shorter
    // than PATH_MAX. Hence one failure, and it names the full path.
    EXPECT_NE(result.output.find("velcat: Could not read the folder " + path + ": "),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("1 failure"), std::string::npos) << result.output;
    EXPECT_TRUE(fixtures::Exists(File("2024/harbour/pictures.xml")));
}

TEST_F(Archive, RecursiveUpdateOfNoDirectoryIsAFailure) {
    // A missing root is reported as an error and not taken for a tree without pictures.
    const ChildProcess::Result result = RunVelcat({"update", "-r", dir.File("missing")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("The folder " + dir.File("missing") + " does not exist."),
              std::string::npos)
        << result.output;
}

} // namespace
