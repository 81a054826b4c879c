/*
 * Checks the cleaning of text at two strengths: ToValidUtf8 replaces broken bytes, and ToXmlText
 * also replaces characters XML cannot hold. One table gives both results for each input. A last
 * test holds IsPlainXmlText to a narrower set of text that needs no cleaning.
 */
#include "catalogue/text/Utf8Text.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

// Text as it comes, and as the catalogue keeps it: valid UTF-8, and text XML can hold.
struct TextRow {
    const char* name;
    std::string in;
    std::string utf8;
    std::string xml;
};

// Must stand above the table: both are built at start-up in the order written, and the rows copy
// r.
const std::string r = "\xEF\xBF\xBD";

// Each broken byte gets its own r, so the cut-short E2 82 gives two. U+FFFE is well formed, so its
// three bytes give one r, in XML only.
const TextRow kTextRows[] = {
    {"Plain", "plain", "plain", "plain"},
    {"WellFormed", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7",
     "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7"},
    {"ByteNeverInUtf8", "\xFF", r, r},
    {"OverlongSlash", "\xC0\xAF", r + r, r + r},
    {"Surrogate", "\xED\xA0\x80", r + r + r, r + r + r},
    {"AboveU10FFFF", "\xF4\x90\x80\x80", r + r + r + r, r + r + r + r},
    {"CutShort", "\xE2\x82", r + r, r + r},
    {"Latin1", "caf\xE9!", "caf" + r + "!", "caf" + r + "!"},
    {"Nul", std::string("a\0b", 3), std::string("a\0b", 3), "a" + r + "b"},
    {"Controls", "\t\n\r\x1B\x7F", "\t\n\r\x1B\x7F", "\t\n\r" + r + "\x7F"},
    {"NonCharacterFFFE", "\xEF\xBF\xBE", "\xEF\xBF\xBE", r},
};

class Utf8Cleaning : public testing::TestWithParam<TextRow> {};

TEST_P(Utf8Cleaning, ReplacesEveryByteThatIsNotWellFormed) {
    EXPECT_EQ(Utf8Text::ToValidUtf8(GetParam().in), GetParam().utf8);
    EXPECT_EQ(Utf8Text::ToXmlText(GetParam().in), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Cleaning, testing::ValuesIn(kTextRows), RowName);

// The writer passes plain text by the cleaner, so the cleaner must keep it as it is.
TEST(Utf8Text, PlainTextIsPrintableAsciiTabsAndLineBreaks) {
    const std::string plain = "IMG_0001.jpg\tA <b> & \"c\"\r\n~";
    EXPECT_EQ(Utf8Text::ToXmlText(plain), plain);
    EXPECT_TRUE(Utf8Text::IsPlainXmlText(plain));
    EXPECT_TRUE(Utf8Text::IsPlainXmlText(""));
    // \x7F and é are not plain, though ToXmlText keeps both.
    for (const std::string& text : {std::string("a\0b", 3), std::string("\x1B"),
                                    std::string("\x7F"), std::string("caf\xC3\xA9")})
        EXPECT_FALSE(Utf8Text::IsPlainXmlText(text)) << text;
}

} // namespace
