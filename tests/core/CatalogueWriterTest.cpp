/*
 * Checks the XML text that CatalogueWriter::Serialise makes of a CVelDoc. Each test builds a
 * document in memory, serialises it and compares either the complete text or chosen fragments,
 * tabs and blank lines included, so a change of layout in the writer shows up here. The cases run
 * from an ordinary catalogue through an empty one and a deleted picture to names and descriptions
 * that need escaping or hold bytes XML cannot carry. The last test also hands its output to
 * xmllint when that program is installed.
 */
#include "catalogue/storage/CatalogueWriter.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Defer keeps the constructor from making thumbnails, so the tests can name pictures such as
// /photos/beach.JPG with no image behind them.
std::unique_ptr<CPicture> Picture(const std::string& path, const std::string& description = "") {
    return std::make_unique<CPicture>(path, description, CPicture::Thumbnails::Defer);
}

const char* const kProlog = "<?xml version='1.0'?>\n"
                            "<?xml-stylesheet type='text/xsl' href='/scripts/pictures.xsl'?>\n";

TEST(CatalogueWriter, WritesTheSummerExampleLineForLine) {
    CVelDoc doc;
    doc.SetDirectory("/photos");
    doc.SetName("Summer");
    doc.SetDescription("Trip to the coast");
    doc.AddPicture(Picture("/photos/beach.JPG", "At the beach"));
    doc.AddPicture(Picture("/photos/anim.gif", "Moving"));

    // FileName is the name without its extension, while ImageName keeps the extension with its
    // case, as in beach.JPG. Thumbnail names end in .jpg even for a GIF and follow a backslash.
    // Each block is closed by an empty line, and one more stands before the closing tag.
    const std::string expected = std::string(kProlog) +
                                 "<Pictures>\n"
                                 "\t<Document>\n"
                                 "\t\t<Name>Summer</Name>\n"
                                 "\t\t<Description>Trip to the coast</Description>\n"
                                 "\t</Document>\n"
                                 "\n"
                                 "\t<Picture>\n"
                                 "\t\t<FileName>beach</FileName>\n"
                                 "\t\t<Description>At the beach</Description>\n"
                                 "\t\t<ImageName>beach.JPG</ImageName>\n"
                                 "\t\t<Thumb100>THUMB100\\beach_THUMB100.jpg</Thumb100>\n"
                                 "\t\t<Thumb400>THUMB400\\beach_THUMB400.jpg</Thumb400>\n"
                                 "\t</Picture>\n"
                                 "\n"
                                 "\t<Picture>\n"
                                 "\t\t<FileName>anim</FileName>\n"
                                 "\t\t<Description>Moving</Description>\n"
                                 "\t\t<ImageName>anim.gif</ImageName>\n"
                                 "\t\t<Thumb100>THUMB100\\anim_THUMB100.jpg</Thumb100>\n"
                                 "\t\t<Thumb400>THUMB400\\anim_THUMB400.jpg</Thumb400>\n"
                                 "\t</Picture>\n"
                                 "\n"
                                 "\n"
                                 "</Pictures>\n";
    EXPECT_EQ(CatalogueWriter::Serialise(doc).value(), expected);
}

TEST(CatalogueWriter, EmptyCatalogueAndEmptyNameGiveACompleteFile) {
    // No name, description or picture is set: the two elements are still written, as empty pairs,
    // and both line breaks before the closing tag stay.
    CVelDoc doc;
    doc.SetDirectory("/photos");
    const std::string expected = std::string(kProlog) + "<Pictures>\n"
                                                        "\t<Document>\n"
                                                        "\t\t<Name></Name>\n"
                                                        "\t\t<Description></Description>\n"
                                                        "\t</Document>\n"
                                                        "\n"
                                                        "\n"
                                                        "</Pictures>\n";
    EXPECT_EQ(CatalogueWriter::Serialise(doc).value(), expected);
}

TEST(CatalogueWriter, DeletedSlotIsSkippedWithoutWhitespace) {
    TempDir dir;
    RecordingPrompt prompt;
    // The picture to be deleted has a file on disk; b.jpg has none and is still written to the
    // catalogue.
    fixtures::WriteFile(dir.File("a.jpg"), std::string("x"));
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.AddPicture(Picture(dir.File("a.jpg")));
    doc.AddPicture(Picture(dir.File("b.jpg")));
    doc.DeletePicture(doc.GetPicture(0), nullptr);
    const std::string text = CatalogueWriter::Serialise(doc).value();
    EXPECT_EQ(text.find("<FileName>a</FileName>"), std::string::npos);
    EXPECT_NE(text.find("\t\t<FileName>b</FileName>"), std::string::npos);
    // Exactly one empty line lies between the header and picture b, so the deleted slot before it
    // left nothing behind. The next check does the same for the end of the file.
    EXPECT_NE(text.find("\t</Document>\n\n\t<Picture>\n"), std::string::npos);
    EXPECT_NE(text.find("\t</Picture>\n\n\n</Pictures>\n"), std::string::npos);
}

TEST(CatalogueWriter, EscapesMarkupAndCarriageReturnsAndKeepsUtf8) {
    CVelDoc doc;
    doc.SetDirectory("/p");
    doc.SetName("Tom & Jerry <3");
    // The bytes C3 A9 and E2 82 AC are well-formed UTF-8 for é and €, and must come through
    // unchanged rather than as character references.
    doc.AddPicture(Picture("/p/caf\xC3\xA9.jpg", "line a\r\nline b \xE2\x82\xAC"));
    const std::string text = CatalogueWriter::Serialise(doc).value();
    EXPECT_NE(text.find("<Name>Tom &amp; Jerry &lt;3</Name>"), std::string::npos);
    // A raw CR would read back as a line feed.
    EXPECT_NE(text.find("<Description>line a&#13;\nline b \xE2\x82\xAC</Description>"),
              std::string::npos);
    EXPECT_NE(text.find("<FileName>caf\xC3\xA9</FileName>"), std::string::npos);
}

TEST(CatalogueWriter, InvalidUtf8AndControlCharactersBecomeReplacementCharacters) {
    CVelDoc doc;
    doc.SetDirectory("/p");
    // The explicit lengths count the bytes: 3 + 3 + 4 + 2 = 12 here. For the description below the
    // 13 is essential, since a string built from the bare literal would end at the embedded NUL.
    doc.SetName(std::string("bad\xFF\xC0\xAFname\x01\x1B", 12));
    doc.AddPicture(Picture("/p/odd\xE9.jpg", std::string("tab\tnul\0bell\x07", 13)));
    const std::string text = CatalogueWriter::Serialise(doc).value();
    const std::string fffd = "\xEF\xBF\xBD";
    // Each bad byte gives its own U+FFFD: FF, C0 and AF make three in a row, although C0 AF has
    // the shape of a two-byte sequence. The tab in the description is legal in XML and stays.
    EXPECT_NE(text.find("<Name>bad" + fffd + fffd + fffd + "name" + fffd + fffd + "</Name>"),
              std::string::npos);
    EXPECT_NE(text.find("<Description>tab\tnul" + fffd + "bell" + fffd + "</Description>"),
              std::string::npos);
    EXPECT_NE(text.find("<FileName>odd" + fffd + "</FileName>"), std::string::npos);
    // XML 1.0 forbids most control characters even as references, so writing &#1; would make the
    // file malformed.
    EXPECT_EQ(text.find("&#"), std::string::npos);

    // The text checks above have already run by now, so skipping gives up just the second opinion
    // of a real XML parser.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    TempDir dir;
    fixtures::WriteFile(dir.File("pictures.xml"), text);
    const std::string command = "xmllint --noout '" + dir.File("pictures.xml") + "'";
    // std::system returns a wait status and not an exit code, so it has to be unpacked: xmllint
    // must have ended normally and with 0, which means the file is well-formed.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
