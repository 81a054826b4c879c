// The web page of a catalogue: what it shows, how it escapes, whose page it may replace, and that
// it follows the catalogue on every save that velcat makes.
#include "catalogue/gallery/GalleryPage.h"
#include "VelcatProcess.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

struct EncodeRow {
    const char* name;
    std::string bytes;
    std::string encoded;
};

class EncodeUrlSegment : public testing::TestWithParam<EncodeRow> {};

// The encoding goes byte by byte and knows nothing of characters: an accented e in UTF-8 is two
// bytes and gives %C3%A9, while the lone byte E9 gives %E9. Names that are not valid UTF-8
// therefore still get a link that leads back to the same bytes.
TEST_P(EncodeUrlSegment, KeepsOnlyUnreservedBytes) {
    EXPECT_EQ(GalleryPage::EncodeUrlSegment(GetParam().bytes), GetParam().encoded);
}

// The percent sign has to be encoded too, or a browser would take it for the start of an escape. A
// dot is kept except at the start of a name, so two leading dots give %2E followed by a plain dot.
INSTANTIATE_TEST_SUITE_P(
    Names, EncodeUrlSegment,
    testing::Values(EncodeRow{"plain", "IMG_0042.jpg", "IMG_0042.jpg"},
                    EncodeRow{"blank", "a b.jpg", "a%20b.jpg"},
                    EncodeRow{"fragment_and_query", "#1?x=2.jpg", "%231%3Fx%3D2.jpg"},
                    EncodeRow{"percent", "100%.jpg", "100%25.jpg"},
                    EncodeRow{"quotes_and_tags", "\"'<b>.jpg", "%22%27%3Cb%3E.jpg"},
                    EncodeRow{"slash_and_backslash", "a\\b.jpg", "a%5Cb.jpg"},
                    EncodeRow{"leading_dot", "..jpg", "%2E.jpg"},
                    EncodeRow{"utf8", "\xc3\xa9t\xc3\xa9.jpg", "%C3%A9t%C3%A9.jpg"},
                    EncodeRow{"not_utf8", "\xe9\xff.gif", "%E9%FF.gif"},
                    EncodeRow{"line_break", "a\nb.jpg", "a%0Ab.jpg"}),
    RowName);

struct EscapeRow {
    const char* name;
    std::string text;
    std::string escaped;
};

class EscapeText : public testing::TestWithParam<EscapeRow> {};

// Both kinds of quote are replaced along with the angle brackets and the ampersand, so the result
// can stand inside an attribute value as well as between tags.
TEST_P(EscapeText, NeverLeavesMarkup) {
    EXPECT_EQ(GalleryPage::EscapeText(GetParam().text), GetParam().escaped);
}

// A byte that is not UTF-8 and a control character each become U+FFFD, written EF BF BD, so the
// page stays valid UTF-8. CR LF becomes a single LF and does not count as a control character.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, EscapeText,
    testing::Values(
        EscapeRow{"script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        EscapeRow{"attribute_break", "\"><img onerror=x>", "&quot;&gt;&lt;img onerror=x&gt;"},
        EscapeRow{"apostrophe_and_ampersand", "Tom's & Jerry's", "Tom&#39;s &amp; Jerry&#39;s"},
        EscapeRow{"crlf_is_one_break", "Dunes\r\nwith the wind", "Dunes\nwith the wind"},
        EscapeRow{"not_utf8", "caf\xe9", "caf\xef\xbf\xbd"},
        EscapeRow{"control_character", "bell\x07", "bell\xef\xbf\xbd"}),
    RowName);

// An album of a few pictures catalogued by velcat, one of them damaged (no thumbnail).
class GalleryAlbum : public testing::Test {
protected:
    // The damaged file must not make the update fail, hence exit code 0 for all four. A fatal
    // failure here keeps gtest from running the test body on a half-made album.
    void SetUp() override {
        fixtures::WriteJpeg(dir.File("beach.jpg"), 64, 48);
        fixtures::WriteJpeg(dir.File("Cliffs.JPG"), 48, 64);
        fixtures::WriteSimpleGif(dir.File("anim.gif"), 40, 30);
        fixtures::WriteFile(dir.File("broken.jpg"), std::string("not a picture"));
        ASSERT_EQ(RunVelcat({"update", dir.Path()}).exitCode, 0);
    }

    // Reads the file again on each call, so a test sees what the latest command left behind.
    std::string Page() const { return fixtures::ReadText(dir.File("index.html")); }

    // gtest builds a new fixture for each test, so each one starts with its own album and no
    // index.html.
    TempDir dir;
};

TEST_F(GalleryAlbum, ShowsEveryPictureInNameOrderWithItsThumbnailOrAPlaceholder) {
    ASSERT_EQ(RunVelcat({"props", dir.Path(), "--name", "Summer & <Sea>"}).exitCode, 0);
    // The picture is named without its extension here, and the page must put the text under
    // beach.jpg.
    ASSERT_EQ(RunVelcat({"describe", dir.Path(), "beach", "At the beach"}).exitCode, 0);
    ASSERT_EQ(RunVelcat({"publish", dir.Path()}).exitCode, 0);
    const std::string page = Page();

    EXPECT_NE(page.find("<title>Summer &amp; &lt;Sea&gt;</title>"), std::string::npos);
    const std::size_t anim = page.find("href=\"anim.gif\"");
    const std::size_t beach = page.find("href=\"beach.jpg\"");
    const std::size_t broken = page.find("href=\"broken.jpg\"");
    const std::size_t cliffs = page.find("href=\"Cliffs.JPG\"");
    // npos is the largest size_t, so once this link is known to be there, the rising chain below
    // also proves that the other three were found.
    ASSERT_NE(cliffs, std::string::npos);
    // Sorting by bytes would put the capital C of Cliffs.JPG before anim.gif; the expected order
    // ignores case.
    EXPECT_TRUE(anim < beach && beach < broken && broken < cliffs);

    EXPECT_NE(page.find("<img src=\"THUMB400/beach_THUMB400.jpg\" alt=\"beach.jpg\""),
              std::string::npos);
    EXPECT_NE(page.find("<figcaption>At the beach</figcaption>"), std::string::npos);
    // A picture without a description falls back to its file name, marked with a class of its own.
    EXPECT_NE(page.find("<figcaption class=\"file\">anim.gif</figcaption>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"broken.jpg\"><span class=\"missing\">broken.jpg</span></a>"),
              std::string::npos);
    // No thumbnail was made for the damaged file, so a link to one would be a broken image on the
    // page.
    EXPECT_EQ(page.find("THUMB400/broken_THUMB400.jpg"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos) << "the page must need no outside resource";
}

struct OwnerRow {
    const char* name;
    // Puts something at index.html before publish runs.
    void (*plant)(const TempDir& dir);
    // True when publish must succeed and leave a page of its own, false when it must exit with 1
    // and touch nothing.
    bool replaced;
};

// Takes the album and its SetUp from GalleryAlbum and adds only the parameter, since the base is
// already a gtest fixture.
class GalleryOwner : public GalleryAlbum, public testing::WithParamInterface<OwnerRow> {};

TEST_P(GalleryOwner, ReplacesOnlyAPageVelWrote) {
    GetParam().plant(dir);
    struct stat before {};
    // lstat looks at the entry itself; stat would follow the link and describe its target.
    const bool existed = ::lstat(dir.File("index.html").c_str(), &before) == 0;
    // Only a regular file is read, because opening a fifo that has no writer would block the test.
    const std::string oldBytes = existed && S_ISREG(before.st_mode) ? Page() : std::string();

    const ChildProcess::Result result = RunVelcat({"publish", dir.Path()});

    struct stat after {};
    ASSERT_EQ(::lstat(dir.File("index.html").c_str(), &after), 0);
    if (GetParam().replaced) {
        EXPECT_TRUE(result.Succeeded()) << result.Describe();
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_NE(Page().find("<meta name=\"generator\" content=\"Vel\">"), std::string::npos);
    } else {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find("a web page that Vel did not write"), std::string::npos);
        // The same mode and inode prove that the entry was not swapped for a new file. For a link
        // this also means that it is still a link.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(Page(), oldBytes);
        }
    }
}

// Two things must hold before a page is replaced: it carries the generator tag, and it is a
// regular file. The link row leads to a page with the tag and is refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Pages, GalleryOwner,
    testing::Values(
        OwnerRow{"none", [](const TempDir&) {}, true},
        OwnerRow{"vels",
                 [](const TempDir& dir) {
                     fixtures::WriteFile(dir.File("index.html"),
                                         std::string("<!DOCTYPE html>\n<meta name=\"generator\" "
                                                     "content=\"Vel\">\nold"));
                 },
                 true},
        OwnerRow{"someone_elses",
                 [](const TempDir& dir) {
                     fixtures::WriteFile(dir.File("index.html"),
                                         std::string("<!DOCTYPE html><p>My own page</p>"));
                 },
                 false},
        OwnerRow{"link_to_a_vel_page",
                 [](const TempDir& dir) {
                     fixtures::WriteFile(dir.File("elsewhere.html"),
                                         std::string("<meta name=\"generator\" content=\"Vel\">"));
                     // ASSERT_EQ returns from the enclosing function on failure, which compiles
                     // here because the lambda returns void; it leaves the lambda only, not the
                     // test.
                     ASSERT_EQ(::symlink("elsewhere.html", dir.File("index.html").c_str()), 0);
                 },
                 false},
        OwnerRow{"fifo",
                 [](const TempDir& dir) {
                     ASSERT_EQ(::mkfifo(dir.File("index.html").c_str(), 0644), 0);
                 },
                 false}),
    RowName);

TEST_F(GalleryAlbum, SavingCommandsKeepAPublishedPageInStep) {
    ASSERT_EQ(RunVelcat({"describe", dir.Path(), "beach", "Before"}).exitCode, 0);
    EXPECT_FALSE(fixtures::Exists(dir.File("index.html"))) << "only publish makes a page";

    ASSERT_EQ(RunVelcat({"publish", dir.Path()}).exitCode, 0);
    ASSERT_EQ(RunVelcat({"describe", dir.Path(), "beach", "After"}).exitCode, 0);
    EXPECT_NE(Page().find("<figcaption>After</figcaption>"), std::string::npos);

    // Unlike the other commands, which take the directory, this one takes the path of the picture.
    ASSERT_EQ(RunVelcat({"delete", dir.File("anim.gif")}).exitCode, 0);
    EXPECT_EQ(Page().find("anim.gif"), std::string::npos);

    fixtures::WriteFile(dir.File("index.html"), std::string("<p>mine now</p>"));
    // A page that someone else has taken over does not make a saving command fail: it exits with 0
    // and leaves the page alone, whereas publish itself reports an error.
    ASSERT_EQ(RunVelcat({"describe", dir.Path(), "beach", "Later"}).exitCode, 0);
    EXPECT_EQ(Page(), "<p>mine now</p>");
}

TEST_F(GalleryAlbum, HostilePageIsValidHtml) {
    fixtures::WriteJpeg(dir.File("\"><img src=x onerror=alert(1)>.jpg"), 32, 24);
    fixtures::WriteJpeg(dir.File("a #1 ?x=2 100%.jpg"), 32, 24);
    // SetUp ran its update before these two files existed, so they need another one to enter the
    // catalogue.
    ASSERT_EQ(RunVelcat({"update", dir.Path()}).exitCode, 0);
    ASSERT_EQ(RunVelcat({"describe", dir.Path(), "beach", "<script>alert(1)</script>\r\nline 2"})
                  .exitCode,
              0);
    ASSERT_EQ(RunVelcat({"publish", dir.Path()}).exitCode, 0);
    const std::string page = Page();
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);

    // With -e tidy only reports and writes no corrected page; its exit code is 0 for no remarks, 1
    // for warnings and 2 for errors.
    const ChildProcess::Result tidy = ChildProcess::Run(
        {TIDY_PATH, "-q", "-e", "--show-warnings", "yes", dir.File("index.html")});
    // tidy 5.6 predates the loading attribute of today's HTML; every other remark is a fault.
    std::istringstream remarks(tidy.output);
    for (std::string line; std::getline(remarks, line);) {
        if (!line.empty()) {
            EXPECT_NE(line.find("proprietary attribute \"loading\""), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(tidy.exited && tidy.exitCode <= 1) << tidy.Describe();
}

} // namespace
