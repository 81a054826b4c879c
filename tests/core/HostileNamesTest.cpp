// Picture names that break careless programs: leading dashes, quotes, blanks, backslashes, line
// breaks, control characters, shell syntax, bytes that are not UTF-8, names near the 255-byte
// limit. Every picture the file system holds gets its thumbnails when their names fit, the
// catalogue file stays well-formed XML that keeps every description, and velcat takes each name
// as one argument, never through a shell.
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "catalogue/text/Utf8Text.h"
#include "support/ChildProcess.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// "_THUMB100.jpg" after the base name must fit in a 255-byte file name.
constexpr std::size_t kLongestThumbnailBase = 255 - 13;

const std::vector<std::string> kHostileBases = {
    "-rf",
    "--help",
    "it's \"quoted\"",
    "  blank  ",
    "back\\slash",
    "new\nline",
    "carriage\rreturn",
    "cr at the end\r",
    "tab\tand\x01\x1b",
    "latin-1 \xe9t\xe9",
    "broken \xc3\x28 utf-8 \xff",
    "$(touch pwned)",
    "`touch pwned`; rm -rf x | y & z",
    "star * and ?",
    "<tag> &amp; ]]>",
    "\xc3\xbcn\xc3\xaf"
    "c\xc3\xb6"
    "d\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",
    std::string(kLongestThumbnailBase, 'x'),
};

// Names whose thumbnails cannot exist: "<base>_THUMB100.jpg" would be longer than 255 bytes.
const std::vector<std::string> kTooLongForThumbnails = {
    std::string(kLongestThumbnailBase + 1, 'y'),
    std::string(255 - 4, 'z'), // the image name itself is 255 bytes
};

std::vector<std::uint8_t> Jpeg(unsigned seed) {
    return fixtures::EncodeJpeg(fixtures::MakePattern(64, 48, seed));
}

class HostileNames : public testing::Test {
protected:
    void SetUp() override {
        debuglog::SetSink([](std::string_view) {});
        unsigned seed = 1;
        for (const auto& bases : {kHostileBases, kTooLongForThumbnails})
            for (const std::string& base : bases)
                fixtures::WriteFile(m_dir.File(base + ".jpg"), Jpeg(seed++));
    }
    void TearDown() override { debuglog::SetSink({}); }

    ChildProcess::Result Velcat(const std::vector<std::string>& arguments) {
        ChildProcess::Limits limits;
        limits.workingDirectory = m_dir.Path();
        return RunVelcat(arguments, limits);
    }

    // What a scan says of the pictures whose thumbnails cannot have names, in sorted order.
    std::vector<std::string> TooLongMessages() const {
        std::vector<std::string> texts;
        for (const std::string& base : kTooLongForThumbnails)
            texts.push_back("Could not make thumbnails of file: " + m_dir.File(base + ".jpg") +
                            "\n\nThe name is too long.");
        std::ranges::sort(texts);
        return texts;
    }

    // velcat update fails only for the pictures whose thumbnails cannot have names.
    void Update() {
        const auto updated = Velcat({"update", m_dir.Path()});
        EXPECT_EQ(updated.exitCode, 1) << updated.Describe();
        for (const std::string& text : TooLongMessages())
            EXPECT_NE(updated.output.find("velcat: " + text), std::string::npos) << text;
        std::size_t messages = 0;
        for (auto at = updated.output.find("velcat: "); at != std::string::npos;
             at = updated.output.find("velcat: ", at + 1))
            ++messages;
        EXPECT_EQ(messages, kTooLongForThumbnails.size()) << updated.output;
    }

    std::string Catalogue() const { return m_dir.File(CVelDoc::kCatalogueFileName); }

    void ExpectWellFormed() {
        const auto checked = ChildProcess::Run({"/usr/bin/xmllint", "--noout", Catalogue()});
        EXPECT_TRUE(checked.Succeeded()) << checked.Describe();
    }

    TempDir m_dir;
};

TEST_F(HostileNames, EveryPictureWhoseThumbnailNamesFitGetsThem) {
    RecordingPrompt prompt;
    CVelDoc document;
    document.SetDirectory(m_dir.Path());
    document.ScanDirectory();
    ASSERT_EQ(document.GetPictureCount(),
              static_cast<int>(kHostileBases.size() + kTooLongForThumbnails.size()));
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        const CPicture& picture = *document.GetPicture(slot);
        const std::string& base = picture.GetBaseName();
        SCOPED_TRACE(base);
        if (base.size() > kLongestThumbnailBase) {
            EXPECT_FALSE(picture.GetListBitmap());
            continue;
        }
        for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400})
            EXPECT_TRUE(
                decodecheck::DecodeJpegWhole(fixtures::ReadFile(picture.GetThumbFullPath(kind))))
                << kind;
        EXPECT_TRUE(picture.GetListBitmap());
    }
    std::vector<std::string> texts = prompt.Texts();
    std::ranges::sort(texts);
    EXPECT_EQ(texts, TooLongMessages());
    // Nothing but the two thumbnails of each picture: no temporary file was left behind.
    for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(m_dir.File(kind)))
            ++files;
        EXPECT_EQ(files, kHostileBases.size()) << kind;
    }
}

TEST_F(HostileNames, CatalogueFileStaysWellFormedAndKeepsEveryDescription) {
    {
        CVelDoc document;
        document.SetDirectory(m_dir.Path());
        document.ScanDirectory();
        for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
            CPicture& picture = *document.GetPicture(slot);
            picture.SetDescription("About " + picture.GetBaseName());
        }
        ASSERT_EQ(document.SaveCatalogue(Catalogue()), 0);
    }
    ExpectWellFormed();

    RecordingPrompt prompt;
    CVelDoc reopened;
    reopened.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(reopened.LoadCatalogue(Catalogue()));
    for (int slot = 0; slot < reopened.GetPictureCount(); ++slot) {
        const CPicture& picture = *reopened.GetPicture(slot);
        // Byte for byte, line breaks and carriage returns included.
        EXPECT_EQ(picture.GetDescription(), Utf8Text::ToXmlText("About " + picture.GetBaseName()))
            << picture.GetBaseName();
    }
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

TEST_F(HostileNames, VelcatTakesEachNameAsOneArgumentAndNoShell) {
    Update();
    for (const std::string& base : kHostileBases) {
        // A name spelt as the help option every command answers is reached after "--".
        std::vector<std::string> arguments = {"describe", m_dir.Path(), base,
                                              "Seen \x01 \xff & <b>"};
        if (base == "--help" || base == "-h")
            arguments.insert(arguments.begin() + 1, "--");
        const auto described = Velcat(arguments);
        EXPECT_TRUE(described.Succeeded()) << base << ": " << described.Describe();
    }
    ExpectWellFormed();
    {
        // Each describe read the words of those before it back from the file and kept them.
        CVelDoc reopened;
        reopened.SetScanThumbnails(CPicture::Thumbnails::Defer);
        ASSERT_TRUE(reopened.LoadCatalogue(Catalogue()));
        for (const std::string& base : kHostileBases) {
            const CPicture* picture = reopened.FindPicture(base);
            ASSERT_TRUE(picture) << base;
            EXPECT_EQ(picture->GetDescription(), Utf8Text::ToXmlText("Seen \x01 \xff & <b>"))
                << base;
        }
    }

    const auto renamed = Velcat({"rename", m_dir.File("-rf.jpg"), "--version"});
    EXPECT_TRUE(renamed.Succeeded()) << renamed.Describe();
    EXPECT_TRUE(fixtures::Exists(m_dir.File("--version.jpg")));
    EXPECT_TRUE(fixtures::Exists(m_dir.File("THUMB100/--version_THUMB100.jpg")));
    const auto turned = Velcat({"rotate", m_dir.File("new\nline.jpg"), "180"});
    EXPECT_TRUE(turned.Succeeded()) << turned.Describe();
    ExpectWellFormed();

    EXPECT_FALSE(fixtures::Exists(m_dir.File("pwned")));
    EXPECT_FALSE(fixtures::Exists(m_dir.File("x")));
}

TEST_F(HostileNames, RenameToANameTooLongForThumbnailsIsRefusedBeforeAnythingMoves) {
    Update();
    const std::string tooLong(kLongestThumbnailBase + 1, 'n');
    const auto refused = Velcat({"rename", m_dir.File("-rf.jpg"), tooLong});
    EXPECT_EQ(refused.exitCode, 1) << refused.Describe();
    EXPECT_NE(refused.output.find("Could not rename file"), std::string::npos) << refused.output;
    EXPECT_TRUE(fixtures::Exists(m_dir.File("-rf.jpg")));
    EXPECT_TRUE(fixtures::Exists(m_dir.File("THUMB100/-rf_THUMB100.jpg")));
    EXPECT_FALSE(fixtures::Exists(m_dir.File(tooLong + ".jpg")));
}

} // namespace
