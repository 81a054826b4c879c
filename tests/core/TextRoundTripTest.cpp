// Every text XML 1.0 can hold reads back from pictures.xml byte for byte: the catalogue's name
// and description, a picture's description, and a file name, which must find its picture again.
#include "catalogue/CVelDoc.h"
#include "catalogue/storage/CatalogueWriter.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

struct Text {
    const char* name;
    std::string value;
};

// Prints the name and not the value, which may hold line breaks and control characters.
void PrintTo(const Text& text, std::ostream* out) {
    *out << text.name;
}

class TextRoundTrip : public testing::TestWithParam<Text> {};

TEST_P(TextRoundTrip, ReadsBackByteForByte) {
    const std::string& value = GetParam().value;
    TempDir dir;
    RecordingPrompt prompt;
    // The value becomes part of a real file name, so no row may hold a slash or a zero byte.
    // FindPicture is later asked for this name without its extension.
    const std::string imageName = "x" + value + ".jpg";
    fixtures::WriteFile(dir.File(imageName), std::string("x"));
    fixtures::WriteFile(dir.File("plain.jpg"), std::string("x"));
    {
        // This document is gone before the second one opens the file, so the texts checked below
        // can only come from what was saved.
        CVelDoc doc;
        doc.SetDirectory(dir.Path());
        doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
        doc.ScanDirectory();
        doc.SetName(value);
        doc.SetDescription(value);
        // Differs from the other texts, so that finding the wrong picture by its name would show.
        doc.FindPicture("x" + value)->SetDescription("named " + value);
        doc.FindPicture("plain")->SetDescription(value);
        ASSERT_EQ(doc.SaveCatalogue(doc.GetCatalogueFilePath()), 0);
    }
    // An XML parser turns a bare carriage return, or one with its line feed, into a single line
    // feed, so the CrLf row written raw would read back as a, line feed, b. Carriage returns must
    // be in the file as character references, never as the byte itself.
    EXPECT_EQ(fixtures::ReadText(dir.File("pictures.xml")).find('\r'), std::string::npos);

    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnOpenDocument(dir.File("pictures.xml")));
    EXPECT_EQ(doc.GetName(), value);
    EXPECT_EQ(doc.GetDescription(), value);
    EXPECT_EQ(doc.FindPicture("plain")->GetDescription(), value);
    const CPicture* named = doc.FindPicture("x" + value);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetDescription(), "named " + value);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

// The Markup row ends in the five characters of a character reference as plain text: its ampersand
// must be escaped, or a carriage return would come back in their place. BlanksAndTabsAround fails
// if the writer or the reader trims.
INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTrip,
                         testing::Values(Text{"CarriageReturnAlone", "a\rb"},
                                         Text{"CrLf", "a\r\nb"}, Text{"LineFeed", "a\nb"},
                                         Text{"CrCrLf", "a\r\r\nb"}, Text{"LfCr", "a\n\rb"},
                                         Text{"TrailingCr", "end\r"},
                                         Text{"OnlyLineBreaks", "\r\n\n\r"},
                                         Text{"BlanksAndTabsAround", "  \t lead and trail \t "},
                                         Text{"Markup", "]]> & <x> \"q\" 'a' &amp; &#13;"},
                                         Text{"Utf8", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x93\xB7"},
                                         // Every character XML 1.0 allows, at the edges of its
                                         // ranges: DEL and the C1 controls, the last before the
                                         // surrogates and the first after, the last before
                                         // U+FFFE, the last of all.
                                         Text{"Delete", "a\x7F"
                                                        "b"},
                                         Text{"C1Controls", "\xC2\x80\xC2\x85\xC2\x9F"},
                                         Text{"AroundTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80"},
                                         Text{"LastBeforeNonCharacters", "\xEF\xBF\xBD"},
                                         Text{"LastCodePoint", "\xF4\x8F\xBF\xBF"}),
                         RowName);

} // namespace
