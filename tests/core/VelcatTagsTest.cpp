// velcat rate, label and tag, the tags in velcat list --json, list --min-rating, and search by
// keyword.
#include "VelcatProcess.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

// The tests look for listings and for refusals alike in the result's output, so a whole-string
// comparison of it also fails on an unexpected message.
ChildProcess::Result Velcat(const std::vector<std::string>& arguments) {
    return RunVelcat(arguments);
}

// Gives each test a fresh directory of two JPEGs and a GIF that update has already catalogued.
// Tests compare the catalogue on disk with the text kept here to prove that a command left it
// alone or undid itself.
class VelcatTags : public testing::Test {
protected:
    void SetUp() override {
        fixtures::WriteJpeg(dir.File("beach.jpg"), 32, 24);
        fixtures::WriteJpeg(dir.File("pier.jpg"), 32, 24);
        fixtures::WriteSimpleGif(dir.File("flag.gif"), 16, 16);
        // The update writes the pictures.xml that is read next. If it fails, the fatal assertion
        // ends SetUp and GoogleTest skips the test's body.
        const auto update = Velcat({"update", dir.Path()});
        ASSERT_TRUE(update.Succeeded()) << update.Describe();
        catalogueBefore = fixtures::ReadText(dir.File("pictures.xml"));
    }

    // For commands that merely prepare or change state. A fatal assertion returns from this helper
    // alone, so after a failure the test still goes on to its next line.
    void Run(const std::vector<std::string>& arguments) {
        const auto run = Velcat(arguments);
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
    }

    TempDir dir;
    // The text of pictures.xml straight after the update, before any rating, label or keyword was
    // given.
    std::string catalogueBefore;
};

TEST_F(VelcatTags, RateLabelAndTagShowInTheList) {
    Run({"rate", dir.File("beach.jpg"), "4"});
    Run({"label", dir.File("beach.jpg"), "Green"});
    Run({"tag", dir.File("beach.jpg"), "+sea", "+Places|France|Nice", "+todo"});
    Run({"tag", dir.File("beach.jpg"), "-todo", "+ Places | France | Nice "});
    Run({"rate", dir.File("flag.gif"), "-1"});
    const auto list = Velcat({"list", "--json", dir.Path()});
    ASSERT_TRUE(list.Succeeded()) << list.Describe();
    EXPECT_NE(list.output.find("\"imageName\":\"beach.jpg\",\"description\":\"\","),
              std::string::npos);
    // The label was given as "Green" and comes back in lower case.
    EXPECT_NE(list.output.find("\"format\":\"jpeg\",\"rating\":4,\"label\":\"green\","
                               "\"keywords\":[\"Places|France|Nice\",\"sea\"]}"),
              std::string::npos)
        << list.output;
    // The GIF alone has -1, and with no label or keywords it shows null and an empty array rather
    // than leaving the fields out.
    EXPECT_NE(list.output.find("\"format\":\"gif\",\"rating\":-1,\"label\":null,\"keywords\":[]}"),
              std::string::npos)
        << list.output;
    // This row can only be pier.jpg, which no command touched: a picture without a rating counts
    // as 0.
    EXPECT_NE(list.output.find("\"format\":\"jpeg\",\"rating\":0,\"label\":null,\"keywords\":[]}"),
              std::string::npos)
        << list.output;

    const auto rated = Velcat({"list", "--min-rating", "1", dir.Path()});
    ASSERT_TRUE(rated.Succeeded()) << rated.Describe();
    EXPECT_EQ(rated.output, "beach.jpg\t\n");
    // With the bounds at 4, 0 and -1 in play, a minimum of 0 keeps the unrated pier.jpg and drops
    // flag.gif. This also tries the "=" form of the option.
    const auto notRejected = Velcat({"list", "--min-rating=0", dir.Path()});
    EXPECT_EQ(notRejected.output, "beach.jpg\t\npier.jpg\t\n");

    // Taken back, the picture's entry is as it was before, byte for byte.
    Run({"rate", dir.File("beach.jpg"), "0"});
    // The word none clears a label, as the rating 0 clears a rating.
    Run({"label", dir.File("beach.jpg"), "none"});
    Run({"tag", dir.File("beach.jpg"), "-sea", "-Places|France|Nice"});
    Run({"rate", dir.File("flag.gif"), "0"});
    // Fails if a cleared rating, label or keyword leaves even an empty attribute or element
    // behind.
    EXPECT_EQ(fixtures::ReadText(dir.File("pictures.xml")), catalogueBefore);
}

TEST_F(VelcatTags, SearchFindsAKeywordAndEverythingBeneathIt) {
    Run({"tag", dir.File("beach.jpg"), "+Places|France|Nice"});
    Run({"tag", dir.File("pier.jpg"), "+Places|Norway"});
    // Begins with the same letters as Places but is another keyword. A search that compared bare
    // prefixes, without minding the "|" between levels, would wrongly find flag.gif.
    Run({"tag", dir.File("flag.gif"), "+Placestogo"});
    // Given in lower case, while the keywords were written with a capital.
    const auto places = Velcat({"search", "--keyword", "places", dir.Path()});
    ASSERT_TRUE(places.Succeeded()) << places.Describe();
    // Unlike list, which prints bare file names, search prints the path of each picture.
    EXPECT_EQ(places.output, dir.File("beach.jpg") + "\t\n" + dir.File("pier.jpg") + "\t\n");
    // A level in the middle of a path finds what lies beneath it, here Nice, but not its sibling
    // Norway.
    const auto france = Velcat({"search", "--keyword", "Places|France", dir.Path()});
    EXPECT_EQ(france.output, dir.File("beach.jpg") + "\t\n");
    // As descriptions are found: any part, without regard to case.
    const auto text = Velcat({"search", dir.Path(), "NORW"});
    // Without --keyword the text may match inside a keyword: NORW is found within Places|Norway,
    // where the keyword search wants whole levels.
    EXPECT_EQ(text.output, dir.File("pier.jpg") + "\t\n");
    const auto json = Velcat({"search", "--json", "--keyword", "Places|Norway", dir.Path()});
    EXPECT_NE(json.output.find("\"keywords\":[\"Places|Norway\"]"), std::string::npos)
        << json.output;
}

struct RefusalCase {
    const char* name;
    // The first element is the command itself. Besides "@", an argument that is just "." is
    // replaced too, by the catalogue's directory.
    std::vector<std::string> arguments; // after the command's name; "@" is the picture
    // Only a part of the expected output, so the rest of the message may change freely.
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a test fails,
// instead of the bytes of the struct.
void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.name;
}

// The ratings probe both sides of the range and two texts that are not whole numbers. In
// KeywordWithoutSign a good keyword stands before the bad one, so applying arguments one by one
// would show up as a changed catalogue. "+|" has a separator but no name on either side.
const RefusalCase kRefusals[] = {
    {"RatingAboveFive", {"rate", "@", "6"}, "A rating is a whole number from -1"},
    {"RatingBelowReject", {"rate", "@", "-2"}, "A rating is a whole number from -1"},
    {"RatingWithAFraction", {"rate", "@", "2.5"}, "A rating is a whole number from -1"},
    {"RatingNoNumber", {"rate", "@", "many"}, "A rating is a whole number from -1"},
    {"LabelVelDoesNotKnow", {"label", "@", "orange"}, "A label is one of red, yellow"},
    {"KeywordWithoutSign", {"tag", "@", "+sea", "sun"}, "Each keyword is given as +KEYWORD"},
    {"EmptyKeyword", {"tag", "@", "+|"}, "Each keyword is given as +KEYWORD"},
    {"MinimumRatingOutOfRange", {"list", "--min-rating", "7", "."}, "The rating \"7\" is no"},
};

// Takes the prepared directory from VelcatTags, which already derives from testing::Test, so only
// the parameter interface is added; TestWithParam would bring in a second Test base.
class VelcatTagRefusals : public VelcatTags, public testing::WithParamInterface<RefusalCase> {};

TEST_P(VelcatTagRefusals, SayWhyAndChangeNothing) {
    // A copy, because the parameter is const and shared, while the paths put into it belong to
    // this test's own directory.
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument == "@")
            argument = dir.File("beach.jpg");
        else if (argument == ".")
            argument = dir.Path();
    }
    const auto run = Velcat(arguments);
    // Bad arguments end with 2; a well-formed command that fails, as in the next test, ends with
    // 1.
    EXPECT_EQ(run.exitCode, 2) << run.Describe();
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
    EXPECT_EQ(fixtures::ReadText(dir.File("pictures.xml")), catalogueBefore);
}

// RowName turns each row into the last part of its test's name, so the names in the table must be
// unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, VelcatTagRefusals, testing::ValuesIn(kRefusals), RowName);

TEST_F(VelcatTags, APictureOutsideTheCatalogueIsNamed) {
    // The rating itself is valid, so the failure can come only from the picture.
    const auto run = Velcat({"rate", dir.File("missing.jpg"), "3"});
    EXPECT_EQ(run.exitCode, 1) << run.Describe();
    EXPECT_NE(run.output.find("Not a picture of the catalogue"), std::string::npos) << run.output;
}

TEST_F(VelcatTags, EmbedWritesTheTagsWhereOtherProgramsReadThem) {
    Run({"rate", dir.File("beach.jpg"), "5"});
    Run({"tag", dir.File("flag.gif"), "+Places|Norway"});
    const auto embed = Velcat({"embed", dir.Path()});
    ASSERT_TRUE(embed.Succeeded()) << embed.Describe();
    // beach.jpg and flag.gif carry tags and are written; pier.jpg has neither tags nor words and
    // is the one counted as without.
    EXPECT_NE(embed.output.find("velcat: 2 written, 0 already held their description, 1 without"),
              std::string::npos)
        << embed.output;
    // The GIF's tags go into a file beside it. No such file may appear for pier.jpg, which has
    // nothing to embed.
    EXPECT_TRUE(fixtures::Exists(dir.File("flag.gif.xmp")));
    EXPECT_FALSE(fixtures::Exists(dir.File("pier.jpg.xmp")));
    // A second run must recognise what the first wrote, so the two pictures move from written to
    // already held.
    const auto again = Velcat({"embed", dir.Path()});
    EXPECT_NE(again.output.find("velcat: 0 written, 2 already held"), std::string::npos)
        << again.output;
}

// A picture whose keywords another program wrote comes into the catalogue with them; embedding
// the catalogue's tags, which the user did not change, leaves the file as it was.
TEST(VelcatEmbed, KeywordsTheFileHeldAreLeftInItsOrder) {
    // Does without the fixture, because the keywords must be in the file before the first update
    // reads it.
    TempDir dir;
    const std::string path = dir.File("agency.jpg");
    fixtures::WriteJpeg(path, 32, 24);
    // An order no sorting would give: by bytes it would be 2006, HvK, summer. Rewriting the
    // keywords in sorted order would therefore be noticed.
    fixtures::RunExiftool(
        {"-IPTC:Keywords=HvK", "-IPTC:Keywords=2006", "-IPTC:Keywords=summer", path});
    // Read after ExifTool has finished, so that the comparison covers what velcat does and not the
    // preparation.
    const auto before = fixtures::ReadFile(path);
    ASSERT_TRUE(Velcat({"update", dir.Path()}).Succeeded());
    const auto embed = Velcat({"embed", dir.Path()});
    ASSERT_TRUE(embed.Succeeded()) << embed.Describe();
    EXPECT_EQ(fixtures::ReadFile(path), before);
    EXPECT_EQ(fixtures::ExiftoolValues(path, "IPTC:Keywords"),
              (std::vector<std::string>{"HvK", "2006", "summer"}));
    // Copying the keywords into XMP would also count as touching the file.
    EXPECT_TRUE(fixtures::ExiftoolValues(path, "XMP-dc:Subject").empty());
}

} // namespace
