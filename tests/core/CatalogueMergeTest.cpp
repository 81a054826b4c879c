// A document's save over a catalogue file another program changed since the document was
// loaded: what the document changed wins, everything else comes from the disk, into the
// document too; pictures the other program renamed or added keep their words, and a picture the
// document deleted leaves the file.
#include "CatalogueDoubles.h"
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/storage/CatalogueReader.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The assertion leaves only this helper, not the test that called it. A caller that must not go on
// after a failed velcat checks HasFatalFailure() itself.
void Velcat(const std::vector<std::string>& arguments) {
    const auto result = RunVelcat(arguments);
    ASSERT_TRUE(result.Succeeded()) << result.Describe();
}

// "name|description" and then "ImageName=description" for each entry whose file exists, sorted
// (the scan gives the directory's order).
std::string Saved(const std::string& dir) {
    int code = 0;
    std::string reason;
    const auto content = CatalogueReader::Parse(dir + "/pictures.xml", code, reason);
    // An unreadable file becomes a text that matches no expected value, so the comparison fails
    // and prints the reason.
    if (!content)
        return "unreadable: " + reason;
    std::vector<std::string> pictures;
    for (const CatalogueEntry& entry : content->pictures)
        if (fs::exists(dir + "/" + entry.imageName))
            pictures.push_back(entry.imageName + "=" + entry.description);
    std::sort(pictures.begin(), pictures.end());
    // A missing name or description reads like an empty one: a catalogue with neither, holding
    // a.jpg described as "mine", gives "| a.jpg=mine".
    std::string text = content->name.value_or("") + "|" + content->description.value_or("");
    for (const std::string& picture : pictures)
        text += " " + picture;
    return text;
}

// One row of the table. The test runs other once the document is loaded, then mine, then saves,
// and only then compares saved and fromDisk and calls afterwards.
struct Merge {
    const char* name;
    std::function<void(const std::string& dir)> other;       // velcat, after the document loaded
    std::function<void(CVelDoc& document)> mine;             // the document's own change
    std::string saved;                                       // Saved() afterwards
    // May be left empty; the test looks before it calls, as calling an empty std::function throws.
    std::function<void(const CVelDoc& document)> afterwards; // the document after its save
    // The pictures whose words the document took from the file, which its views are told of.
    std::vector<std::string> fromDisk = {};
};

// GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const Merge& merge, std::ostream* out) {
    *out << merge.name;
}

// The name comes without its extension, "a" for a.jpg, and must be that of a picture the document
// holds, as the result is used unchecked.
void Describe(CVelDoc& document, const std::string& baseName, const std::string& text) {
    document.FindPicture(baseName)->SetDescription(text);
}

// The document opens the file and saves at once, or each once the file has stood long enough for
// the document to keep what it read instead of reading the file again to save.
enum class Opened { AtOnce, OnceSettled };

// Does nothing for AtOnce. The wait has to outlast the time a file must stand before its content
// is kept, or both variants would take the same path.
void LetSettle(Opened opened) {
    if (opened == Opened::OnceSettled)
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
}

class MergedSave : public testing::TestWithParam<std::tuple<Merge, Opened>> {};

// Every row starts from "Trip|By the sea a.jpg=words of a b.jpg=words of b" on the disk, written
// by velcat in processes of its own, so each difference in the saved text comes from other, mine
// or the merge.
TEST_P(MergedSave, KeepsBothProgramsChanges) {
    const Merge& merge = std::get<Merge>(GetParam());
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 32);
    fixtures::WriteJpeg(dir.File("b.jpg"), 32, 32);
    Velcat({"update", dir.Path()});
    Velcat({"props", dir.Path(), "--name", "Trip", "--description", "By the sea"});
    Velcat({"describe", dir.Path(), "a", "words of a"});
    Velcat({"describe", dir.Path(), "b", "words of b"});
    if (HasFatalFailure())
        return;
    // Ages the file before the document reads it, so that OnceSettled begins with content the
    // document may keep.
    LetSettle(std::get<Opened>(GetParam()));

    RecordingPrompt prompt;
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    document.OnOpenDocument(dir.File("pictures.xml"));
    RecordingView view;
    // Added after the load, so the updates recorded do not include those of opening the document.
    document.AddView(&view);
    merge.other(dir.Path());
    if (HasFatalFailure())
        return;
    // Ages the other program's write too. Now a save that failed to notice the change would go by
    // the old content, and the row would show it.
    LetSettle(std::get<Opened>(GetParam()));
    merge.mine(document);
    document.SetModifiedFlag(true);
    ASSERT_TRUE(document.DoSave(document.GetPathName()));
    EXPECT_EQ(Saved(dir.Path()), merge.saved);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
    if (merge.afterwards)
        merge.afterwards(document);
    // The list is compared whole and in order: a picture told of twice fails, and so does one
    // whose words the document set itself.
    std::vector<std::string> told;
    for (const RecordingView::Update& update : view.m_updates)
        if (update.hint == CatalogueHint::HINT_PICTURE_DESCRIBED)
            told.push_back(update.picture->GetBaseName());
    EXPECT_EQ(told, merge.fromDisk);
    document.RemoveView(&view);
}

// Combine crosses the seven rows with both timings, which makes fourteen tests.
INSTANTIATE_TEST_SUITE_P(
    Saves, MergedSave,
    testing::Combine(
        testing::Values(
            Merge{"OtherPicturesWordsComeFromTheDisk",
                  [](const std::string& dir) {
                      Velcat({"describe", dir, "b", "theirs"});
                  },
                  [](CVelDoc& document) { Describe(document, "a", "mine"); },
                  "Trip|By the sea a.jpg=mine b.jpg=theirs",
                  [](const CVelDoc& document) {
                      EXPECT_EQ(document.FindPicture("b")->GetDescription(), "theirs");
                  },
                  {"b"}},
            // A text editor that writes the file over in place, and a copy that keeps its time.
            Merge{"AWriteInPlaceOfTheSameSizeAndTime",
                  [](const std::string& dir) {
                      const std::string path = dir + "/pictures.xml";
                      // Taken before the write, as this is the time put back afterwards.
                      struct stat before {};
                      ASSERT_EQ(::stat(path.c_str(), &before), 0);
                      std::string text = fixtures::ReadText(path);
                      // Both texts are ten characters long, so the file keeps its size.
                      text.replace(text.find("words of b"), 10, "edited b!!");
                      // Opening for in and out without trunc writes over the same file. The stream
                      // is a temporary, closed at the end of this statement; were it still open, a
                      // later flush would move the time set below.
                      std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << text;
                      // UTIME_OMIT leaves the access time alone. The file's change time still
                      // moves on, as utimensat cannot set it back.
                      const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
                      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
                  },
                  [](CVelDoc& document) { Describe(document, "a", "mine"); },
                  "Trip|By the sea a.jpg=mine b.jpg=edited b!!",
                  {},
                  {"b"}},
            Merge{"TheDocumentsOwnChangeWins",
                  [](const std::string& dir) {
                      // Both sides change the same picture, so "theirs" is lost, and no view is
                      // told of a.
                      Velcat({"describe", dir, "a", "theirs"});
                  },
                  [](CVelDoc& document) { Describe(document, "a", "mine"); },
                  "Trip|By the sea a.jpg=mine b.jpg=words of b",
                  {}},
            Merge{"TheCataloguesNameAndDescriptionEachOnItsOwn",
                  [](const std::string& dir) {
                      // Each side changes one of two fields: the name must come from the disk and
                      // the description from the document, not both from one side.
                      Velcat({"props", dir, "--name", "Their trip"});
                  },
                  [](CVelDoc& document) { document.SetDescription("My sea"); },
                  "Their trip|My sea a.jpg=words of a b.jpg=words of b",
                  [](const CVelDoc& document) { EXPECT_EQ(document.GetName(), "Their trip"); }},
            Merge{"APictureRenamedMeanwhileKeepsItsWords",
                  [](const std::string& dir) {
                      // The document still knows the picture as b.jpg, so the words of c.jpg can
                      // come only from the file.
                      Velcat({"rename", dir + "/b.jpg", "c"});
                  },
                  [](CVelDoc& document) { Describe(document, "a", "mine"); },
                  "Trip|By the sea a.jpg=mine c.jpg=words of b",
                  {}},
            Merge{"APictureAddedMeanwhileKeepsItsWords",
                  [](const std::string& dir) {
                      fixtures::WriteJpeg(dir + "/d.jpg", 32, 32);
                      Velcat({"describe", dir, "d", "new words"});
                  },
                  [](CVelDoc& document) { Describe(document, "a", "mine"); },
                  "Trip|By the sea a.jpg=mine b.jpg=words of b d.jpg=new words",
                  {}},
            Merge{"APictureTheDocumentDeletedLeavesTheFile", [](const std::string&) {},
                  [](CVelDoc& document) {
                      // The file still lists b, which the document no longer holds. That looks
                      // just like a picture added meanwhile, yet here the entry must go, while
                      // d.jpg in the row above must stay.
                      document.DeletePicture(document.FindPicture("b"), nullptr);
                  },
                  "Trip|By the sea a.jpg=words of a",
                  [](const CVelDoc& document) {
                      // Saved() skips entries whose picture file is gone, so a leftover entry
                      // would not show there; the file's own text is searched instead.
                      const std::string xml = fixtures::ReadText(document.GetCatalogueFilePath());
                      EXPECT_EQ(xml.find("b.jpg"), std::string::npos) << xml;
                  }}),
        testing::Values(Opened::AtOnce, Opened::OnceSettled)),
    [](const testing::TestParamInfo<std::tuple<Merge, Opened>>& info) {
        // Test names must be unique, and each row runs twice, so one of the two timings needs a
        // suffix.
        return std::string(std::get<Merge>(info.param).name) +
               (std::get<Opened>(info.param) == Opened::OnceSettled ? "_OnceSettled" : "");
    });

// A catalogue file that another program left unreadable is replaced only when the user says so.
TEST(MergedSave, AsksBeforeReplacingAFileItCannotMergeWith) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 32);
    Velcat({"describe", dir.Path(), "a", "words of a"});
    RecordingPrompt prompt;
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    document.OnOpenDocument(dir.File("pictures.xml"));
    // Neither element is closed, so the file cannot be parsed and there is nothing to merge with.
    fixtures::WriteFile(dir.File("pictures.xml"), std::string("<Pictures><Picture>"));
    document.FindPicture("a")->SetDescription("mine");
    document.SetModifiedFlag(true);

    // Queued beforehand, as the question is asked and answered inside DoSave.
    prompt.QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(document.DoSave(document.GetPathName()));
    EXPECT_EQ(fixtures::ReadText(dir.File("pictures.xml")), "<Pictures><Picture>");
    EXPECT_TRUE(document.IsModified());
    ASSERT_EQ(prompt.GetShown().size(), 1u);
    // rfind from position 0 tests for a prefix. The parser's reason follows it and is not pinned
    // down, so the closing question is checked on its own.
    EXPECT_EQ(prompt.GetShown()[0].text.rfind("The catalogue file " + dir.File("pictures.xml") +
                                                  " was changed by another program and cannot "
                                                  "be read: ",
                                              0),
              0u)
        << prompt.GetShown()[0].text;
    EXPECT_TRUE(prompt.GetShown()[0].text.ends_with("\n\nReplace it?"));

    // Forgets the first question, so the count of one at the end is the second save's alone.
    prompt.Clear();
    prompt.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(document.DoSave(document.GetPathName()));
    EXPECT_EQ(Saved(dir.Path()), "| a.jpg=mine");
    EXPECT_EQ(prompt.GetShown().size(), 1u);
}

} // namespace
