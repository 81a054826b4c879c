// Searching an archive's catalogues: which pictures a text finds (case, accents, file and
// catalogue names), what is left out, and that one hostile pictures.xml stops no other.
#include "catalogue/search/CatalogueSearch.h"
#include "VelcatProcess.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// archive/harbour: "dawn.jpg" described "Le port à l'AUBE", "nets.jpg" described "Fishing
// nets"; archive/alps, catalogue "Été dans les Alpes": "peak.gif" without a description;
// archive/broken holds a pictures.xml that is not XML at all.
class SearchArchive : public testing::Test {
protected:
    // The harbour and alps catalogues are made by running velcat, so the searches read files the
    // program itself wrote. Only the broken one is written by hand.
    void SetUp() override {
        // The parent comes first in the list because mkdir does not create missing parents.
        for (const char* folder : {"archive", "archive/harbour", "archive/alps", "archive/broken"})
            ASSERT_EQ(::mkdir(dir.File(folder).c_str(), 0755), 0);
        fixtures::WriteJpeg(File("harbour/dawn.jpg"), 40, 30);
        fixtures::WriteJpeg(File("harbour/nets.jpg"), 40, 30);
        fixtures::WriteSimpleGif(File("alps/peak.gif"), 40, 30);
        fixtures::WriteJpeg(File("broken/lost.jpg"), 40, 30);
        Run({"update", File("harbour")});
        Run({"describe", File("harbour"), "dawn", "Le port à l'AUBE"});
        Run({"describe", File("harbour"), "nets", "Fishing nets"});
        Run({"update", File("alps")});
        Run({"props", File("alps"), "--name", "Été dans les Alpes"});
        fixtures::WriteFile(File("broken/pictures.xml"), std::string("<Pictures><Picture>"));
    }

    std::string Root() const { return dir.File("archive"); }
    std::string File(const std::string& name) const { return dir.File("archive/" + name); }

    // Returns void because ASSERT_TRUE can only be used in a function that does.
    static void Run(const std::vector<std::string>& arguments) {
        const ChildProcess::Result result = RunVelcat(arguments);
        ASSERT_TRUE(result.Succeeded()) << result.Describe();
    }

    // Searches within this process and cuts the root and the slash after it from each path, so
    // "<root>/alps/peak.gif" becomes "alps/peak.gif". Failures are not looked at, which is why the
    // broken catalogue does not disturb these tests.
    std::vector<std::string> Found(const std::string& text) const {
        std::vector<std::string> paths;
        // The temporary result lives as long as the loop, because the range is bound to its data
        // member. An accessor returning a reference would not keep it alive before C++23.
        for (const CatalogueSearch::Hit& hit : CatalogueSearch::Find(Root(), text).hits)
            paths.push_back(hit.path.substr(Root().size() + 1));
        return paths;
    }

    TempDir dir;
};

struct SearchCase {
    const char* name;
    const char* text;
    // Compared as a list, so order and repeats count. "n" finds peak.gif through the "dans" of its
    // catalogue's name, and lists nets.jpg once although both its name and its description contain
    // the letter.
    std::vector<std::string> found;
};

// SetUp runs for each case, so every row searches a newly built archive.
class SearchTexts : public SearchArchive, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTexts, FindsWhatAPersonWouldExpect) {
    EXPECT_EQ(Found(GetParam().text), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTexts,
    testing::Values(
        SearchCase{"DescriptionWithoutCaseOrAccents", "PORT A L'aube", {"harbour/dawn.jpg"}},
        SearchCase{"FileName", "NETS.J", {"harbour/nets.jpg"}},
        SearchCase{"CatalogueNameFindsAllItsPictures", "ete dans", {"alps/peak.gif"}},
        SearchCase{"FoldersByNameEachInListOrder",
                   "n",
                   {"alps/peak.gif", "harbour/dawn.jpg", "harbour/nets.jpg"}},
        SearchCase{"Nothing", "glacier", {}}),
    RowName);

TEST_F(SearchArchive, HostileCatalogueIsAFailureAndTheOthersAreSearched) {
    const CatalogueSearch::Result result = CatalogueSearch::Find(Root(), "fishing");
    ASSERT_EQ(result.hits.size(), 1u);
    EXPECT_EQ(result.hits[0].description, "Fishing nets");
    // The catalogue stores thumbnails relative to its own folder and with a backslash; a hit
    // carries the full path with forward slashes.
    EXPECT_EQ(result.hits[0].thumb100, File("harbour/THUMB100/nets_THUMB100.jpg"));
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].path, File("broken/pictures.xml"));
}

TEST_F(SearchArchive, PictureThatNoLongerExistsIsLeftOut) {
    // Only the picture file goes. Its entry stays in pictures.xml and still says "Fishing nets",
    // so the text alone would match.
    ASSERT_EQ(::unlink(File("harbour/nets.jpg").c_str()), 0);
    EXPECT_EQ(Found("fishing"), std::vector<std::string>{});
}

TEST_F(SearchArchive, CatalogueCannotPointOutOfItsFolder) {
    // This file really exists at the place that ../../secret.jpg leads to from archive/broken. The
    // empty result therefore cannot be put down to a missing picture.
    fixtures::WriteJpeg(dir.File("secret.jpg"), 40, 30);
    fixtures::WriteFile(File("broken/pictures.xml"),
                        std::string("<Pictures><Picture><FileName>x</FileName>"
                                    "<Description>hidden</Description>"
                                    "<ImageName>../../secret.jpg</ImageName>"
                                    "<Thumb100>THUMB100\\../../x.jpg</Thumb100>"
                                    "</Picture></Pictures>"));
    EXPECT_EQ(Found("hidden"), std::vector<std::string>{});
}

TEST_F(SearchArchive, VelcatPrintsPathsAndEscapedDescriptions) {
    Run({"describe", File("harbour"), "nets", "Fishing\tnets\nat noon"});
    // An unreadable catalogue makes velcat exit with 1 and adds a message, whereas this test
    // compares the exact output of a successful run.
    ASSERT_EQ(::unlink(File("broken/pictures.xml").c_str()), 0);
    const ChildProcess::Result lines = RunVelcat({"search", Root(), "FISHING"});
    EXPECT_TRUE(lines.Succeeded()) << lines.Describe();
    // A real tab separates path and description. Tabs and line feeds within the description are
    // printed as \t and \n, which keeps each hit on one line.
    EXPECT_EQ(lines.output, File("harbour/nets.jpg") + "\tFishing\\tnets\\nat noon\n");

    const ChildProcess::Result json = RunVelcat({"search", "--json", Root(), "peak"});
    EXPECT_TRUE(json.Succeeded()) << json.Describe();
    // Fields without a value are still printed, the description as "" and the keywords as [].
    EXPECT_EQ(json.output, "{\"text\":\"peak\",\"pictures\":[{\"path\":\"" + File("alps/peak.gif") +
                               "\",\"description\":\"\",\"catalogue\":\"Été dans les Alpes\","
                               "\"thumb100\":\"" +
                               File("alps/THUMB100/peak_THUMB100.jpg") + "\",\"keywords\":[]}]}\n");
}

TEST_F(SearchArchive, VelcatNamesTheCatalogueItCouldNotReadAndFails) {
    const ChildProcess::Result result = RunVelcat({"search", Root(), "dawn"});
    // A catalogue that could not be read makes the exit code 1 even though the search found a
    // picture. The hit is still printed beside the message.
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    EXPECT_NE(result.output.find(File("harbour/dawn.jpg") + "\tLe port à l'AUBE\n"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("Could not search " + File("broken/pictures.xml")),
              std::string::npos)
        << result.output;
}

} // namespace
