/*
 * Checks what a CVelDoc takes from a catalogue file and what it does with one it cannot read.
 * Several tests put picture files and an XML text into a temporary directory, load them through
 * Opened and compare descriptions by base name. The pictures themselves come from a scan of the
 * directory, and the file only supplies texts for them. A round trip through SaveCatalogue covers
 * what the writer produces, and a table of unreadable files fixes the exact reason and position
 * reported. Thumbnails are deferred throughout, because the picture files hold a single byte that
 * cannot be decoded.
 */
#include "CatalogueDoubles.h"
#include "catalogue/CVelDoc.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A directory of (empty, undecodable) picture files and a catalogue file beside them.
struct Opened {
    Opened(const std::vector<std::string>& pictures, const std::string& xml,
           const char* fileName = "pictures.xml") {
        for (const auto& name : pictures)
            fixtures::WriteFile(dir.File(name), std::string("x"));
        // An empty text writes no file, so LoadCatalogue is then given a path where nothing
        // exists.
        if (!xml.empty())
            fixtures::WriteFile(dir.File(fileName), xml);
        // Has to come before LoadCatalogue, which scans the directory and uses this setting for
        // the pictures it finds.
        doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
        loaded = doc.LoadCatalogue(dir.File(fileName));
    }
    // A picture the scan did not find gives "(no picture)", so a row that expects "" cannot pass
    // just because the picture is missing.
    std::string Description(const std::string& baseName) const {
        const CPicture* picture = doc.FindPicture(baseName);
        return picture ? picture->GetDescription() : "(no picture)";
    }
    // The directory, the prompt and the log capture come before doc, so they exist when it is
    // constructed and are destroyed after it.
    TempDir dir;
    RecordingPrompt prompt;
    LogCapture log;
    CVelDoc doc;
    bool loaded = false;
};

// Neither argument is escaped, so callers pass XML text: "one&#13;\ntwo" reaches the parser as a
// character reference followed by a line feed.
std::string Entry(const std::string& fileName, const std::string& description) {
    return "<Picture><FileName>" + fileName + "</FileName><Description>" + description +
           "</Description></Picture>";
}

TEST(CatalogueReader, ReadsWhatTheWriterWrote) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteFile(dir.File("beach.JPG"), std::string("x"));
    fixtures::WriteFile(dir.File("caf\xC3\xA9.gif"), std::string("x"));
    {
        CVelDoc doc;
        doc.SetDirectory(dir.Path());
        doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
        doc.ScanDirectory();
        doc.SetName("Tom & Jerry <3>");
        doc.SetDescription("two\r\nlines");
        // One text combines a CR LF, characters that XML needs escaped and a character of three
        // UTF-8 bytes, so a loss in either the writer or the reader shows.
        doc.FindPicture("beach")->SetDescription("a\r\nb & <c> \xE2\x82\xAC");
        doc.FindPicture("caf\xC3\xA9")->SetDescription("\xC3\xA9t\xC3\xA9");
        ASSERT_EQ(doc.SaveCatalogue(dir.File("pictures.xml")), 0);
    }
    // A second document, so that what is checked below can only have come from the files.
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    EXPECT_TRUE(doc.OnOpenDocument(dir.File("pictures.xml")));
    EXPECT_EQ(doc.GetName(), "Tom & Jerry <3>");
    EXPECT_EQ(doc.GetDescription(), "two\r\nlines");
    EXPECT_EQ(doc.FindPicture("beach")->GetDescription(), "a\r\nb & <c> \xE2\x82\xAC");
    EXPECT_EQ(doc.FindPicture("caf\xC3\xA9")->GetDescription(), "\xC3\xA9t\xC3\xA9");
    // Filling in the name and descriptions while loading must not count as an edit by the user.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(prompt.GetShown().empty());
}

TEST(CatalogueReader, EdgeCasesOfPictureEntries) {
    // Each body is wrapped in a Pictures element and loaded beside the named picture files. The
    // first field is the text printed when a row fails.
    const struct {
        const char* what;
        std::vector<std::string> pictures;
        std::string body;
        // The file name without its extension, which is "" for a file called just ".jpg".
        std::string baseName;
        // Line ends depend on the whole file. One raw CR LF anywhere turns each line feed into CR
        // LF, so "one\ntwo" beside "x\r\ny" gives "one\r\ntwo". A CR written as &#13; is kept in
        // addition, which gives "one\r\r\ntwo".
        std::string expected;
    } cases[] = {
        {"other case of the file name is ignored", {"img.jpg"}, Entry("IMG", "no"), "img", ""},
        {"missing FileName matches a .jpg picture",
         {".jpg"},
         "<Picture><Description>dot</Description></Picture>",
         "",
         "dot"},
        {"missing FileName without such a picture",
         {"a.jpg"},
         "<Picture><Description>x</Description></Picture>",
         "a",
         ""},
        {"second entry wins", {"a.jpg"}, Entry("a", "first") + Entry("a", "second"), "a", "second"},
        {"Description before FileName",
         {"a.jpg"},
         "<Picture><Description>early</Description><FileName>a</FileName></Picture>",
         "a",
         "early"},
        {"nested Picture is read",
         {"a.jpg"},
         "<Album><Year>" + Entry("a", "deep") + "</Year></Album>",
         "a",
         "deep"},
        {"line feed in a file without raw CRs stays a line feed",
         {"a.jpg"},
         Entry("a", "one\ntwo"),
         "a",
         "one\ntwo"},
        {"character reference CR before a line feed is CR LF",
         {"a.jpg"},
         Entry("a", "one&#13;\ntwo"),
         "a",
         "one\r\ntwo"},
        // Files whose writer stored CR LF raw, which the XML reader turns into line feeds.
        {"raw CR LF comes back as CR LF", {"a.jpg"}, Entry("a", "one\r\ntwo"), "a", "one\r\ntwo"},
        {"a line feed in a file with raw CR LF comes back as CR LF",
         {"a.jpg", "b.jpg"},
         Entry("a", "one\ntwo") + Entry("b", "x\r\ny"),
         "a",
         "one\r\ntwo"},
        {"character reference CR in a file with raw CR LF gives CR CR LF",
         {"a.jpg", "b.jpg"},
         Entry("a", "one&#13;\ntwo") + Entry("b", "x\r\ny"),
         "a",
         "one\r\r\ntwo"},
        {"lower-case filename element is not recognised",
         {"a.jpg"},
         "<Picture><filename>a</filename><Description>x</Description></Picture>",
         "a",
         ""},
        {"a comment is no part of the text",
         {"a.jpg"},
         "<Picture><FileName>a</FileName><Description><!--note-->text</Description></Picture>",
         "a",
         "text"},
        {"text around a comment and an instruction is one text",
         {"a.jpg"},
         "<Picture><FileName>a</FileName><Description>be<!--note-->fore <?pi x?>after"
         "</Description></Picture>",
         "a",
         "before after"},
        {"CDATA is text",
         {"a.jpg"},
         "<Picture><FileName>a</FileName><Description>x <![CDATA[<y> & z]]></Description>"
         "</Picture>",
         "a",
         "x <y> & z"},
        {"text inside an element is text",
         {"a.jpg"},
         "<Picture><FileName>a</FileName><Description><b>bold</b> text</Description></Picture>",
         "a",
         "bold text"},
        {"whitespace around a comment is the value",
         {"a.jpg"},
         "<Picture><FileName>a</FileName><Description>  <!--x--></Description></Picture>",
         "a",
         "  "},
        {"entry for a file that is gone", {"a.jpg"}, Entry("gone", "x"), "a", ""},
        {"picture the file does not mention", {"a.jpg", "b.jpg"}, Entry("a", "x"), "b", ""},
    };
    for (const auto& c : cases) {
        // Every row gets its own Opened and with it a new directory, so picture files of one row
        // cannot be scanned by the next.
        Opened opened(c.pictures, "<?xml version='1.0'?><Pictures>" + c.body + "</Pictures>");
        EXPECT_TRUE(opened.loaded) << c.what;
        EXPECT_EQ(opened.Description(c.baseName), c.expected) << c.what;
        // Entries that match no picture and elements that are not recognised are passed over
        // without a message.
        EXPECT_TRUE(opened.prompt.GetShown().empty()) << c.what;
    }
}

TEST(CatalogueReader, DocumentElementsAnywhereAndDirectoryIgnored) {
    Opened opened({"a.jpg"}, "<Root><Document><Directory>/elsewhere</Directory><Name>N1</Name>"
                             "<Description>one\ntwo</Description><Other>x</Other></Document>"
                             "<Deeper><Document><Name>N2</Name></Document></Deeper></Root>");
    // Later values replace earlier ones in file order, so N2 wins over N1. The second Document has
    // no Description, and the text of the first one therefore stands.
    EXPECT_EQ(opened.doc.GetName(), "N2");
    EXPECT_EQ(opened.doc.GetDescription(), "one\ntwo");
    // The place of the catalogue file decides the directory, not the Directory element inside it.
    EXPECT_EQ(opened.doc.GetDirectory(), opened.dir.Path());
}

TEST(CatalogueReader, WellFormedFileWithoutCatalogueElementsReadsNothing) {
    Opened opened({"a.jpg"}, "<?xml-stylesheet type='text/xsl' href='x'?><html><p>hi</p></html>");
    EXPECT_TRUE(opened.loaded);
    EXPECT_TRUE(opened.prompt.GetShown().empty());
    EXPECT_TRUE(opened.doc.GetName().empty());
    // The one picture comes from the scan, which takes place although the file holds nothing for
    // it.
    EXPECT_EQ(opened.doc.GetPictureCount(), 1);
}

TEST(CatalogueReader, CatalogueFileNamedAnythingCataloguesItsOwnDirectory) {
    // The single Picture is the root element here, with no Pictures around it, and the file does
    // not have the usual name.
    Opened opened({"a.jpg", "b.gif"}, Entry("a", "x"), "album.xml");
    EXPECT_EQ(opened.doc.GetDirectory(), opened.dir.Path());
    EXPECT_EQ(opened.doc.GetTitle(), opened.dir.Path());
    // Counts a.jpg and b.gif; album.xml lies in the same directory but is no picture.
    EXPECT_EQ(opened.doc.GetPictureCount(), 2);
}

struct UnreadableRow {
    const char* name;
    // A single space stands for a file that exists but has no bytes. The test replaces it with an
    // empty string before writing.
    std::string xml; // empty: no file at all
    // Goes before xml: a directory is created at the path where the catalogue file should be.
    bool makeDirectory;
    // The part of the message after the path, with line and column where the parser has a
    // position.
    std::string reason;
};

// Lines and columns count from 1, and a tab is one column. In ReferenceToNul the second line has
// 22 characters of tags and then an "a", so the reference starts at column 24. In MismatchedTags,
// column 12 is the first letter of the wrong end tag's name.
const UnreadableRow kUnreadableRows[] = {
    {"Missing", "", false, "File was not found"},
    {"ADirectory", "", true, "It is not a regular file (a folder, a device or a pipe)."},
    {"Empty", " ", false, "No document element found (line 1, column 1)"},
    {"NotXml", "just text", false, "No document element found (line 1, column 10)"},
    {"CutShort", "<Pictures>\n\t<Document>\n\t\t<Name>Sum", false,
     "Start-end tags mismatch (line 3, column 11)"},
    {"MismatchedTags", "<Pictures>\n<Picture></Pictur>\n</Pictures>", false,
     "Start-end tags mismatch (line 2, column 12)"},
    // Not well-formed either, though the parser would take them: a value would end there.
    {"ReferenceToNul",
     "<Pictures>\n<Picture><Description>a&#0;b</Description></Picture></Pictures>", false,
     "A character XML does not allow (line 2, column 24)"},
    {"ReferenceToAControlCharacter", "<Pictures><Name>&#x1B;</Name></Pictures>", false,
     "A character XML does not allow (line 1, column 17)"},
    {"RawControlCharacter", "<Pictures><!--\x01--></Pictures>", false,
     "A character XML does not allow (line 1, column 15)"},
    {"RawNoncharacter", "<Pictures>\xEF\xBF\xBF</Pictures>", false,
     "A character XML does not allow (line 1, column 11)"},
};

class UnreadableCatalogueFile : public testing::TestWithParam<UnreadableRow> {};

TEST_P(UnreadableCatalogueFile, IsReportedAndTheCatalogueStillOpens) {
    const UnreadableRow& row = GetParam();
    TempDir dir;
    RecordingPrompt prompt;
    LogCapture log;
    fixtures::WriteFile(dir.File("a.jpg"), std::string("x"));
    const std::string path = dir.File("pictures.xml");
    if (row.makeDirectory)
        ::mkdir(path.c_str(), 0777);
    else if (!row.xml.empty())
        fixtures::WriteFile(path, row.xml == " " ? std::string() : row.xml);
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    // Opening succeeds although the file could not be read: the scan still yields the picture,
    // only without a description.
    EXPECT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetPictureCount(), 1);
    EXPECT_EQ(doc.GetPicture(0)->GetDescription(), "");
    const std::string message = "Failed to load DOM from " + path + ". " + row.reason + "\n";
    // Comparing the whole list makes sure that the user is told once, and the log must hold the
    // same text.
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{message});
    EXPECT_NE(log.Text().find(message), std::string::npos) << log.Text();
    EXPECT_FALSE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableCatalogueFile, testing::ValuesIn(kUnreadableRows),
                         RowName);

} // namespace
