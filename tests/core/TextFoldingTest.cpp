/*
 * Pins down what folding does to a text: case and accents go, and what has neither comes through
 * byte for byte. The table compares the output of Fold with the exact bytes expected; the last
 * test folds only the search word and hands Contains the text to be searched as it was written.
 */
#include "catalogue/text/TextFolding.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

struct FoldRow {
    const char* name;
    std::string text;
    std::string folded;
};

class Fold : public testing::TestWithParam<FoldRow> {};

TEST_P(Fold, DropsCaseAndAccents) {
    EXPECT_EQ(TextFolding::Fold(GetParam().text), GetParam().folded);
}

// One letter may become two (sharp s to ss, the AE ligature to ae), and a letter followed by a
// combining accent loses the accent as a single accented letter does. Bytes that are not UTF-8,
// such as a lone E9, stay as they are. A literal is split where the next character is a hex digit
// and would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, Fold,
    testing::Values(FoldRow{"ascii_case", "Harbour AT Dawn", "harbour at dawn"},
                    FoldRow{"french", "\xc3\x89t\xc3\xa9 \xc3\xa0 la C\xc3\xb4te", "ete a la cote"},
                    FoldRow{"german_sharp_s",
                            "Stra\xc3\x9f"
                            "e M\xc3\xbc"
                            "nchen",
                            "strasse munchen"},
                    FoldRow{"ligatures", "\xc3\x86sir \xc5\x92uvre", "aesir oeuvre"},
                    FoldRow{"polish_and_czech",
                            "\xc5\x81\xc3\xb3"
                            "d\xc5\xba \xc5\xa0koda",
                            "lodz skoda"},
                    FoldRow{"combining_accent", "Cafe\xcc\x81", "cafe"},
                    FoldRow{"greek", "\xce\x86\xce\xb8\xce\xae\xce\xbd\xce\xb1",
                            "\xce\xb1\xce\xb8\xce\xb7\xce\xbd\xce\xb1"},
                    FoldRow{"cyrillic", "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0",
                            "\xd0\xbc\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"},
                    FoldRow{"signs_stay",
                            "2\xc3\x97"
                            "3",
                            "2\xc3\x97"
                            "3"},
                    FoldRow{"cjk_stays", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
                    FoldRow{"not_utf8_stays", "caf\xe9 \xff", "caf\xe9 \xff"}),
    RowName);

TEST(TextFolding, ContainsFindsFoldedNeedles) {
    EXPECT_TRUE(TextFolding::Contains("Le port \xc3\xa0 l'aube", TextFolding::Fold("A L'AUBE")));
    EXPECT_FALSE(TextFolding::Contains("harbour", TextFolding::Fold("dawn")));
}

} // namespace
