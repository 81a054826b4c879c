#include "catalogue/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, ReplacesEveryByteThatIsNotWellFormed) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string in;
        std::string utf8;
        std::string xml;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7"},
        {"\xFF", r, r},
        {"\xC0\xAF", r + r, r + r},                         // overlong "/"
        {"\xED\xA0\x80", r + r + r, r + r + r},             // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r, r + r + r + r}, // above U+10FFFF
        {"\xE2\x82", r + r, r + r},                         // cut short
        {"caf\xE9!", "caf" + r + "!", "caf" + r + "!"},     // Latin-1
        {std::string("a\0b", 3), std::string("a\0b", 3), "a" + r + "b"},
        {"\t\n\r\x1B\x7F", "\t\n\r\x1B\x7F", "\t\n\r" + r + "\x7F"},
        {"\xEF\xBF\xBE", "\xEF\xBF\xBE", r}, // U+FFFE
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Text::ToValidUtf8(c.in), c.utf8);
        EXPECT_EQ(Utf8Text::ToXmlText(c.in), c.xml);
    }
}

} // namespace
