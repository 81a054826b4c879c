/*
 * Checks translated messages at three depths: how Fill puts texts into a pattern, which language a
 * real velcat process picks from its environment, and what Tr and TrN return inside this process.
 * The first two are driven by tables, where each row is a struct handed to a parameterised
 * fixture. The velcat runs go through env, so a row's variables reach only the child and the test
 * process keeps its own. The last test needs no child: it switches the language with a scope
 * object and checks that the end of the scope switches it back.
 */
#include "VelcatProcess.h"

#include "framework/Translation.h"
#include "support/ScopedLanguage.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FillCase {
    const char* name;
    const char* pattern;
    // One to three texts in a row: the test has a call for one, a call for two, and otherwise
    // reads three elements whatever the size.
    std::vector<std::string> texts;
    const char* filled;
};

class Filling : public testing::TestWithParam<FillCase> {};

TEST_P(Filling, PutsEachTextWhereItsNumberStands) {
    const FillCase& c = GetParam();
    std::string filled;
    // Fill takes its texts as separate arguments, so the length of the vector has to choose the
    // call. The row Reordered has two texts and takes case 2, where %2 becomes "a.jpg" and %1
    // becomes "gedreht werden".
    switch (c.texts.size()) {
    case 1:
        filled = Fill(c.pattern, c.texts[0]);
        break;
    case 2:
        filled = Fill(c.pattern, c.texts[0], c.texts[1]);
        break;
    default:
        filled = Fill(c.pattern, c.texts[0], c.texts[1], c.texts[2]);
        break;
    }
    EXPECT_EQ(filled, c.filled);
}

// The fault each row guards against: a translation that reorders the pieces, a percent sign of
// the text itself, a number the call has no text for, a text that itself holds "%1".
INSTANTIATE_TEST_SUITE_P(
    Rows, Filling,
    testing::Values(FillCase{"InOrder",
                             "Could not rename file '%1' to '%2'",
                             {"a.jpg", "b.jpg"},
                             "Could not rename file 'a.jpg' to 'b.jpg'"},
                    FillCase{"Reordered",
                             "%2 konnte nicht %1",
                             {"gedreht werden", "a.jpg"},
                             "a.jpg konnte nicht gedreht werden"},
                    FillCase{"TwiceOver", "%1 and %1 again", {"x"}, "x and x again"},
                    FillCase{"PercentSignsOfTheText",
                             "Turning %1: %2 %",
                             {"big.gif", "40"},
                             "Turning big.gif: 40 %"},
                    FillCase{"NumberWithoutText", "%1 of %3", {"one", "two"}, "one of %3"},
                    FillCase{"TextHoldingAPlaceholder", "%1, then %2", {"%2", "b"}, "%2, then b"},
                    FillCase{"NineAtMost", "%1%2%3", {"a", "b", "c"}, "abc"}),
    RowName);

// What the C library's gettext reads, as a user sets it: the error velcat prints in each case.
struct LanguageCase {
    const char* name;
    std::vector<std::string> environment; // for env(1): NAME=VALUE, or -u NAME
    bool german;
};

class VelcatLanguage : public testing::TestWithParam<LanguageCase> {};

ChildProcess::Result RunVelcatWith(const std::vector<std::string>& environment,
                                   const std::vector<std::string>& arguments) {
    // LANGUAGE and LC_MESSAGES are dropped first, so that the settings of whoever runs the tests
    // can't decide a result. The row NoLanguage depends on this, as it sets no LANGUAGE itself.
    std::vector<std::string> command{"/usr/bin/env", "-u", "LANGUAGE", "-u", "LC_MESSAGES"};
    // The row's entries must come before the velcat command, because env runs the first argument
    // that is neither an option nor an assignment. Within a row, a -u has to stand before any
    // NAME=VALUE for the same reason.
    command.insert(command.end(), environment.begin(), environment.end());
    const std::vector<std::string> velcat = VelcatCommand(arguments);
    command.insert(command.end(), velcat.begin(), velcat.end());
    return ChildProcess::Run(command);
}

TEST_P(VelcatLanguage, ReportsAMissingFolderInThatLanguage) {
    TempDir scratch;
    // Only the path is made, not the folder, so list has something to complain about.
    const std::string missing = scratch.File("nowhere");
    const ChildProcess::Result result = RunVelcatWith(GetParam().environment, {"list", missing});
    EXPECT_EQ(result.exitCode, 1);
    // The whole output is compared, so one extra line, such as a warning about the locale, fails
    // the row too.
    EXPECT_EQ(result.output, GetParam().german
                                 ? "velcat: Der Ordner " + missing + " existiert nicht.\n"
                                 : "velcat: The folder " + missing + " does not exist.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VelcatLanguage,
    testing::Values(
        LanguageCase{"LanguageUnderCUtf8", {"LC_ALL=C.UTF-8", "LANGUAGE=de"}, true},
        LanguageCase{"RegionFallsBackOnTheLanguage", {"LC_ALL=C.UTF-8", "LANGUAGE=de_AT"}, true},
        LanguageCase{"FirstOfAListThatVelSpeaks", {"LC_ALL=C.UTF-8", "LANGUAGE=fr:de"}, true},
        LanguageCase{"EnglishFirst", {"LC_ALL=C.UTF-8", "LANGUAGE=en:de"}, false},
        LanguageCase{"NoLanguage", {"LC_ALL=C.UTF-8"}, false},
        // gettext leaves LANGUAGE alone under the plain C locale, and so does Vel.
        LanguageCase{"PlainCLocale", {"LC_ALL=C", "LANGUAGE=de"}, false},
        LanguageCase{"UnknownLanguage", {"LC_ALL=C.UTF-8", "LANGUAGE=tlh"}, false}),
    RowName);

TEST(VelcatInGerman, PrintsItsHelpAndUsageErrorsInGerman) {
    const std::vector<std::string> german{"LC_ALL=C.UTF-8", "LANGUAGE=de"};
    const ChildProcess::Result help = RunVelcatWith(german, {"--help"});
    EXPECT_TRUE(help.Succeeded()) << help.Describe();
    EXPECT_TRUE(help.output.starts_with(
        "Aufruf: velcat [-v] [--jobs N] [--wait S] [--separate-raw] BEFEHL"))
        << help.output;
    EXPECT_NE(
        help.output.find("\nBefehle:\n  update [-r|--recursive] DIR\n      Katalogisiert DIR"),
        std::string::npos)
        << help.output;
    EXPECT_NE(help.output.find("      z. B. velcat delete ~/Pictures/2024-summer/blurred.jpg\n"),
              std::string::npos)
        << help.output;

    // A command velcat doesn't know ends with 2, while a folder that is missing ends with 1 in the
    // test above.
    const ChildProcess::Result unknown = RunVelcatWith(german, {"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.output, "velcat: unbekannter Befehl „frobnicate“ (siehe velcat --help)\n");

    const ChildProcess::Result usage = RunVelcatWith(german, {"rotate", "--help"});
    EXPECT_TRUE(usage.output.starts_with("Aufruf: velcat rotate IMAGEPATH 90|180|270\nDreht das "
                                         "Bild auf der Festplatte verlustfrei"))
        << usage.output;
}

// The core's words in process, as the GUI takes them: in German while the scope lasts, English
// again after it, and a plural by its number.
TEST(Translation, SwitchesLanguageAndBack) {
    {
        // The inner block is what ends the German scope; the checks after it rely on the
        // destructor having run.
        const ScopedLanguage german("de");
        EXPECT_EQ(TranslationLanguage(), "de");
        EXPECT_STREQ(Tr("The disk is full."), "Der Datenträger ist voll.");
        // TrN only picks the form for the number and leaves %1 in place, so the count still has to
        // be filled in afterwards.
        EXPECT_STREQ(TrN("%1 picture", "%1 pictures", 1), "%1 Bild");
        EXPECT_STREQ(TrN("%1 picture", "%1 pictures", 3), "%1 Bilder");
    }
    EXPECT_EQ(TranslationLanguage(), "");
    EXPECT_STREQ(Tr("The disk is full."), "The disk is full.");
    EXPECT_STREQ(TrN("%1 picture", "%1 pictures", 1), "%1 picture");
    // Zero takes the plural in English: only 1 gives "%1 picture".
    EXPECT_STREQ(TrN("%1 picture", "%1 pictures", 0), "%1 pictures");
}

} // namespace
