// One catalogue item of two files: a camera's RAW beside its JPEG, a Live Photo's video beside
// its still. The pair is listed once, by the still, and moves as one: to the Trash and back,
// deleted, renamed, turned and tagged.
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/CompanionFiles.h"
#include "catalogue/questions/DeleteQuestions.h"
#include "framework/Failures.h"
#include "pictures/files/Trash.h"
#include "pictures/metadata/LivePhotoIdentifier.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RawFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "support/TiffFixtures.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The pictures velcat lists, each "imageName" or "imageName+companion" (and "live" for a Live
// Photo's), in list order.
std::vector<std::string> ListedItems(const std::string& directory,
                                     const std::vector<std::string>& options = {}) {
    // Options go before the "list" command word, so a row's switch such as --separate-raw reaches
    // velcat ahead of the command it changes.
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"list", "--json", directory});
    const auto listed = RunVelcat(arguments);
    EXPECT_TRUE(listed.Succeeded()) << listed.Describe();
    std::vector<std::string> items;
    const std::string& json = listed.output;
    // Looks for "key":" from one picture's start and gives an empty string when the key is missing
    // or first turns up past that picture's end. Without the end check, a picture with no
    // companion would borrow the next one's. The 4 covers the two quotes around the key, the colon
    // and the value's opening quote: for imageName, 9 + 4 = 13 characters to skip. The value is
    // cut at the next quote and not unescaped, so fixture names must hold no quotes.
    const auto valueAfter = [&json](const std::string& key, std::size_t from, std::size_t end) {
        const std::size_t at = json.find("\"" + key + "\":\"", from);
        if (at == std::string::npos || at > end)
            return std::string();
        const std::size_t start = at + key.size() + 4;
        return json.substr(start, json.find('"', start) - start);
    };
    // Pictures are told apart by the text that opens each one, so this relies on fileName being
    // the first key of every object. The loop header has no step; at moves to next at the bottom,
    // and npos there ends it.
    for (std::size_t at = json.find("{\"fileName\""); at != std::string::npos;) {
        const std::size_t next = json.find("{\"fileName\"", at + 1);
        // The last picture has no successor, so its stretch runs to the end of the output.
        const std::size_t end = next == std::string::npos ? json.size() : next;
        std::string item = valueAfter("imageName", at, end);
        if (const std::string companion = valueAfter("companion", at, end); !companion.empty())
            item += "+" + companion;
        // When no later picture is live, find gives npos, which is larger than any end, so the
        // comparison also covers "not found".
        if (json.find("\"live\":true", at) < end)
            item += " live";
        items.push_back(item);
        at = next;
    }
    return items;
}

// One case: write fills an empty folder, options go to velcat, and listed is what ListedItems must
// give back, in the same order.
struct PairRow {
    const char* name;
    std::function<void(const TempDir&)> write;
    std::vector<std::string> options;
    std::vector<std::string> listed;
};

// Both files hold real content of their kind under one base name, because a matching name alone
// does not make a pair. The rows, PairAlbum and the tagging test all build on these names.
void WriteRawPair(const TempDir& dir) {
    fixtures::WriteJpeg(dir.File("IMG_1234.JPG"), 64, 48);
    fixtures::WriteFile(dir.File("IMG_1234.DNG"), fixtures::MakeDng());
}

// The listings are compared as whole vectors, so the order inside each row counts: with
// --separate-raw the DNG comes before the JPG.
const PairRow kPairRows[] = {
    {"ARawBesideItsJpegIsOneItem", WriteRawPair, {}, {"IMG_1234.JPG+IMG_1234.DNG"}},
    {"SeparateRawListsBoth", WriteRawPair, {"--separate-raw"}, {"IMG_1234.DNG", "IMG_1234.JPG"}},
    // The name says RAW, the bytes say JPEG: no pair, two pictures.
    {"ARawNameHoldingAJpegStaysApart",
     [](const TempDir& dir) {
         // The two JPEGs share a base name and differ in size, so they are two distinct pictures
         // and the extension is the only thing that suggests a pair.
         fixtures::WriteJpeg(dir.File("IMG_7.JPG"), 64, 48);
         fixtures::WriteJpeg(dir.File("IMG_7.CR2"), 32, 32);
     },
     {},
     {"IMG_7.CR2", "IMG_7.JPG"}},
    {"ALivePhotoWhoseIdentifiersMatchIsOneItem",
     [](const TempDir& dir) {
         // The same identifier goes into the still and the video; the rows below change one side
         // at a time to show that the shared base name is not enough.
         fixtures::WriteLivePhoto(dir.File("IMG_0001.JPG"), dir.File("IMG_0001.MOV"),
                                  "5A1C6A3E-3F7B-4C56-9D0E-1F2A3B4C5D6E",
                                  "5A1C6A3E-3F7B-4C56-9D0E-1F2A3B4C5D6E");
     },
     {},
     {"IMG_0001.JPG+IMG_0001.MOV live"}},
    // An iPhone's usual still: the identifier in the HEIC's EXIF item.
    {"AHeicLivePhotoIsOneItem",
     [](const TempDir& dir) {
         const std::string id = "0C2B7F14-8E4A-4D1B-A3C9-6F5E4D3C2B1A";
         fixtures::WriteLivePhoto(dir.File("IMG_0004.JPG"), dir.File("IMG_0004.MOV"), id, id);
         // The fixture writes a JPEG still, which has to go before the HEIC takes its place. Left
         // there, it would carry the same base name and identifier and be a second still for the
         // one video. A failed ASSERT leaves only this lambda, so the test body would still go on
         // to list the folder.
         ASSERT_EQ(::unlink(dir.File("IMG_0004.JPG").c_str()), 0);
         fixtures::HeifOptions heic;
         heic.exif = fixtures::AppleMakerNoteExif(id);
         fixtures::WriteFile(
             dir.File("IMG_0004.HEIC"),
             fixtures::EncodeHeif(fixtures::Opaque(fixtures::MakePattern(64, 48)), heic));
     },
     {},
     {"IMG_0004.HEIC+IMG_0004.MOV live"}},
    {"AVideoOfAnotherMomentStaysApart",
     [](const TempDir& dir) {
         // Base names match and both files carry an identifier, but the two differ, so each file
         // is listed as an item of its own.
         fixtures::WriteLivePhoto(dir.File("IMG_0002.JPG"), dir.File("IMG_0002.MOV"),
                                  "11111111-2222-3333-4444-555555555555",
                                  "99999999-8888-7777-6666-555555555555");
     },
     {},
     {"IMG_0002.JPG", "IMG_0002.MOV"}},
    {"AVideoWithoutAnIdentifierStaysApart",
     [](const TempDir& dir) {
         fixtures::WriteLivePhoto(dir.File("IMG_0003.JPG"), dir.File("IMG_0003.MOV"),
                                  "11111111-2222-3333-4444-555555555555", "");
     },
     {},
     {"IMG_0003.JPG", "IMG_0003.MOV"}},
};

class Pairs : public testing::TestWithParam<PairRow> {};

TEST_P(Pairs, AreListedAsTheContentSays) {
    TempDir dir;
    // The row writes its files before velcat is run, and the fresh TempDir keeps one row's files
    // out of another's listing.
    GetParam().write(dir);
    EXPECT_EQ(ListedItems(dir.Path(), GetParam().options), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(Companion, Pairs, testing::ValuesIn(kPairRows), RowName);

// The identifier the fixture writes is where exiftool finds Apple's; a still exiftool gives
// another one is no longer the video's pair.
TEST(Companion, TheLivePhotoIdentifierIsReadWhereExiftoolReadsIt) {
    TempDir dir;
    const std::string id = "5A1C6A3E-3F7B-4C56-9D0E-1F2A3B4C5D6E";
    fixtures::WriteLivePhoto(dir.File("IMG_0001.JPG"), dir.File("IMG_0001.MOV"), id, id);
    // Exiftool acts as the independent reader here: it must find the identifier under its own tag
    // names before the program's two readers are held to the same value. A fixture and a reader
    // that shared one mistake would otherwise agree with each other.
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("IMG_0001.JPG")).Get("Apple:MediaGroupUUID"), id);
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("IMG_0001.MOV")).Get("Keys:ContentIdentifier"), id);
    EXPECT_EQ(LivePhotoIdentifier::OfStill(dir.File("IMG_0001.JPG")), id);
    EXPECT_EQ(LivePhotoIdentifier::OfVideo(dir.File("IMG_0001.MOV")), id);

    // Only the still is rewritten, the video keeps the old identifier. Without
    // -overwrite_original, exiftool would leave a backup copy of the JPEG in the folder that is
    // listed below.
    fixtures::RunExiftool(
        {"-q", "-overwrite_original", "-MediaGroupUUID=ANOTHER-MOMENT", dir.File("IMG_0001.JPG")});
    EXPECT_EQ(LivePhotoIdentifier::OfStill(dir.File("IMG_0001.JPG")), "ANOTHER-MOMENT");
    EXPECT_EQ(ListedItems(dir.Path()), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0001.MOV"}));
}

TEST(Companion, CutOrForeignMakerNotesGiveNoIdentifier) {
    const Bytes whole = fixtures::AppleMakerNoteExif("5A1C6A3E");
    EXPECT_EQ(LivePhotoIdentifier::OfExif(whole), "5A1C6A3E");
    // Tries lengths 0, 7, 14 and so on, always short of the whole block. Each must give nothing at
    // all, neither a partial identifier nor a read past the end.
    for (std::size_t cut = 0; cut < whole.size(); cut += 7)
        EXPECT_EQ(LivePhotoIdentifier::OfExif(Bytes(whole.begin(), whole.begin() + cut)),
                  std::nullopt)
            << cut;
    // Changing the first letter makes the signature read "Bpple iOS" while every other byte and
    // the length stay the same, so a refusal can only come from the signature check.
    Bytes foreign = whole;
    const std::string signature = "Apple iOS";
    const auto at = std::search(foreign.begin(), foreign.end(), signature.begin(), signature.end());
    // Guards the write below: if the signature were not found, at would be the end iterator and
    // must not be dereferenced.
    ASSERT_NE(at, foreign.end());
    *at = 'B';
    EXPECT_EQ(LivePhotoIdentifier::OfExif(foreign), std::nullopt);
}

// A scanned catalogue of one RAW pair and one Live Photo.
struct PairAlbum {
    // The files have to be in place before the scan, since the pairs are made from what the scan
    // finds.
    PairAlbum() {
        WriteRawPair(dir);
        fixtures::WriteLivePhoto(dir.File("IMG_0001.JPG"), dir.File("IMG_0001.MOV"), kId, kId);
        doc.SetDirectory(dir.Path());
        doc.ScanDirectory();
    }
    // Gives null when no item is listed under that image name, which is also the answer for a
    // companion's own name. Tests look a picture up again after an undo and do not keep the
    // earlier pointer.
    CPicture* Find(const std::string& imageName) const { return doc.FindImage(imageName); }
    static constexpr const char* kId = "5A1C6A3E-3F7B-4C56-9D0E-1F2A3B4C5D6E";
    // Declared before doc, so the folder exists before the document is built and is removed only
    // after the document is gone.
    TempDir dir;
    CVelDoc doc;
};

TEST(Companion, TheScanGivesEachStillItsCompanion) {
    PairAlbum album;
    // Four files on disk make two items.
    ASSERT_EQ(album.doc.GetPictures().size(), 2u);
    CPicture* raw = album.Find("IMG_1234.JPG");
    CPicture* live = album.Find("IMG_0001.JPG");
    ASSERT_TRUE(raw && live);
    // A companion is compared as a kind and an extension with its dot; the full name follows from
    // the still's base name, as in IMG_1234 + .DNG.
    EXPECT_EQ(raw->GetCompanion(), (Companion{Companion::Kind::Raw, ".DNG"}));
    EXPECT_EQ(live->GetCompanion(), (Companion{Companion::Kind::LiveVideo, ".MOV"}));
    // Alone under its base name, the pair's still keeps it.
    EXPECT_EQ(raw->GetStoredName(), "IMG_1234");
    EXPECT_FALSE(album.Find("IMG_1234.DNG"));
    EXPECT_FALSE(album.Find("IMG_0001.MOV"));
}

TEST(Companion, TrashTakesBothFilesAndUndoBringsBothBack) {
    PairAlbum album;
    RecordingPrompt prompt;
    // Read before anything moves, so the undo can be checked byte for byte and not just by the
    // files being there again.
    const Bytes raw = fixtures::ReadFile(album.dir.File("IMG_1234.DNG"));
    const Bytes video = fixtures::ReadFile(album.dir.File("IMG_0001.MOV"));
    const auto trashed =
        album.doc.TrashPictures({album.Find("IMG_1234.JPG"), album.Find("IMG_0001.JPG")}, nullptr);
    // The result counts items, not files: two entries stand for the four files that are gone from
    // the folder.
    ASSERT_EQ(trashed.trashed.size(), 2u);
    for (const char* name : {"IMG_1234.JPG", "IMG_1234.DNG", "IMG_0001.JPG", "IMG_0001.MOV"})
        EXPECT_FALSE(fixtures::Exists(album.dir.File(name))) << name;
    // The RAW can be found in the Trash by its own former path, although only the JPEG was handed
    // to TrashPictures.
    EXPECT_TRUE(Trash::FindNewest(album.dir.File("IMG_1234.DNG")));

    ASSERT_TRUE(album.doc.Undo());
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
    EXPECT_EQ(fixtures::ReadFile(album.dir.File("IMG_1234.DNG")), raw);
    EXPECT_EQ(fixtures::ReadFile(album.dir.File("IMG_0001.MOV")), video);
    ASSERT_TRUE(album.Find("IMG_1234.JPG"));
    EXPECT_EQ(album.Find("IMG_1234.JPG")->GetCompanionName(), "IMG_1234.DNG");
    EXPECT_EQ(album.Find("IMG_0001.JPG")->GetCompanionName(), "IMG_0001.MOV");
    // Once undone, the Trash must no longer offer the video, or a later restore could find an
    // entry whose file is already back.
    EXPECT_FALSE(Trash::FindNewest(album.dir.File("IMG_0001.MOV")));
}

TEST(Companion, VelcatDeletesAndRestoresBothFiles) {
    TempDir dir;
    const std::string id = "5A1C6A3E-3F7B-4C56-9D0E-1F2A3B4C5D6E";
    fixtures::WriteLivePhoto(dir.File("IMG_0001.JPG"), dir.File("IMG_0001.MOV"), id, id);
    // No document object is shared between these velcat calls. Only paths are passed along, so
    // restore has to work from what the earlier commands left behind.
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    const auto deleted = RunVelcat({"delete", dir.File("IMG_0001.JPG")});
    ASSERT_TRUE(deleted.Succeeded()) << deleted.Describe();
    EXPECT_FALSE(fixtures::Exists(dir.File("IMG_0001.JPG")));
    EXPECT_FALSE(fixtures::Exists(dir.File("IMG_0001.MOV")));
    // Only the still is named, by the path it had before; the video has to come back with it.
    const auto restored = RunVelcat({"restore", dir.File("IMG_0001.JPG")});
    ASSERT_TRUE(restored.Succeeded()) << restored.Describe();
    EXPECT_TRUE(fixtures::Exists(dir.File("IMG_0001.MOV")));
    EXPECT_EQ(ListedItems(dir.Path()), std::vector<std::string>{"IMG_0001.JPG+IMG_0001.MOV live"});
}

// The questions before a delete name both files of a pair, since both go.
TEST(Companion, TheDeleteQuestionsNameBothFiles) {
    PairAlbum album;
    CPicture* pair = album.Find("IMG_1234.JPG");
    EXPECT_EQ(DeleteQuestions::MoveToTrash({pair}),
              "Move \"IMG_1234.JPG\" and \"IMG_1234.DNG\" to the Trash?");
    EXPECT_EQ(DeleteQuestions::DeletePermanently({pair}),
              "Are you sure you want to permanently delete \"IMG_1234.JPG\" and \"IMG_1234.DNG\" "
              "from your hard drive?");
    // The count is of items, so two pairs are "2 images" and not four. In the list each pair takes
    // one line, its names joined by a plus, where the question about a single pair uses "and".
    EXPECT_EQ(DeleteQuestions::MoveToTrash({pair, album.Find("IMG_0001.JPG")}),
              "Move these 2 images to the Trash?\n\nIMG_1234.JPG + IMG_1234.DNG\nIMG_0001.JPG + "
              "IMG_0001.MOV");
    // Only the companion's full path is looked for, which leaves the rest of this question's
    // wording free to change.
    EXPECT_NE(DeleteQuestions::NoTrash({pair}).find(album.dir.File("IMG_1234.DNG")),
              std::string::npos);
}

TEST(Companion, DeleteTakesBothFiles) {
    PairAlbum album;
    album.doc.DeletePicture(album.Find("IMG_0001.JPG"), nullptr);
    EXPECT_FALSE(fixtures::Exists(album.dir.File("IMG_0001.JPG")));
    EXPECT_FALSE(fixtures::Exists(album.dir.File("IMG_0001.MOV")));
    // The other pair in the same folder must be untouched.
    EXPECT_TRUE(fixtures::Exists(album.dir.File("IMG_1234.DNG")));
}

TEST(Companion, RenameRenamesBothFilesAndTheRawsSidecar) {
    PairAlbum album;
    // The sidecar is named after the RAW's whole file name, extension included, so it has to
    // become harbour.DNG.xmp and not harbour.xmp.
    fixtures::WriteXmpSidecar(album.dir.File("IMG_1234.DNG.xmp"), "the RAW's words");
    Failures failures;
    // The new name comes without an extension; each file keeps its own, letter case included, so
    // "harbour" gives harbour.JPG and harbour.DNG.
    ASSERT_TRUE(album.doc.RenamePicture(album.Find("IMG_1234.JPG"), "harbour", failures));
    ASSERT_TRUE(album.doc.RenamePicture(album.Find("IMG_0001.JPG"), "wave", failures));
    EXPECT_TRUE(failures.IsEmpty());
    for (const char* name :
         {"harbour.JPG", "harbour.DNG", "harbour.DNG.xmp", "wave.JPG", "wave.MOV"})
        EXPECT_TRUE(fixtures::Exists(album.dir.File(name))) << name;
    for (const char* name : {"IMG_1234.JPG", "IMG_1234.DNG", "IMG_0001.MOV"})
        EXPECT_FALSE(fixtures::Exists(album.dir.File(name))) << name;
}

// A companion that cannot take the new name keeps the pair under the old one.
TEST(Companion, ARenameTheCompanionCannotFollowChangesNothing) {
    PairAlbum album;
    // Only the companion's target is taken. taken.JPG is free, so the still alone could have been
    // renamed, and the pair would have been split.
    fixtures::WriteJpeg(album.dir.File("taken.DNG"), 8, 8);
    RecordingPrompt prompt;
    Failures failures;
    EXPECT_FALSE(album.doc.RenamePicture(album.Find("IMG_1234.JPG"), "taken", failures));
    // RenamePicture only collects its failures; showing them is what puts a message into the
    // prompt, which must already exist by then. One refused pair gives one message, not one per
    // file.
    ShowFailures(failures);
    EXPECT_TRUE(fixtures::Exists(album.dir.File("IMG_1234.JPG")));
    EXPECT_TRUE(fixtures::Exists(album.dir.File("IMG_1234.DNG")));
    EXPECT_FALSE(fixtures::Exists(album.dir.File("taken.JPG")));
    ASSERT_EQ(prompt.Texts().size(), 1u);
    EXPECT_NE(prompt.Texts()[0].find("File exists already."), std::string::npos);
}

TEST(Companion, ATurnTurnsTheJpegAndTheRawsSidecarAndUndoTakesBothBack) {
    PairAlbum album;
    const Bytes raw = fixtures::ReadFile(album.dir.File("IMG_1234.DNG"));
    const Bytes jpeg = fixtures::ReadFile(album.dir.File("IMG_1234.JPG"));
    ASSERT_TRUE(album.doc.TransformPicture(album.Find("IMG_1234.JPG"), Transformation::Rotate90));
    // The RAW itself must stay as it was, byte for byte; its turn is recorded only in the sidecar.
    EXPECT_EQ(fixtures::ReadFile(album.dir.File("IMG_1234.DNG")), raw);
    EXPECT_EQ(
        fixtures::ExiftoolTags(album.dir.File("IMG_1234.DNG.xmp")).Get("XMP-tiff:Orientation"),
        "Rotate 90 CW");
    const auto turned = fixtures::ExiftoolTags(album.dir.File("IMG_1234.JPG"));
    // The 64 x 48 JPEG now measures 48 x 64, so its pixels were really turned and not just marked
    // with an orientation.
    EXPECT_EQ(turned.Get("File:ImageWidth"), "48");
    EXPECT_EQ(turned.Get("File:ImageHeight"), "64");

    ASSERT_TRUE(album.doc.Undo());
    EXPECT_EQ(fixtures::ReadFile(album.dir.File("IMG_1234.JPG")), jpeg);
    // The album had no sidecar before the turn, so undoing it means removing the file, not writing
    // a neutral orientation into it.
    EXPECT_FALSE(fixtures::Exists(album.dir.File("IMG_1234.DNG.xmp")));
}

TEST(Companion, TagsWrittenOutGoIntoTheJpegAndTheRawsSidecar) {
    TempDir dir;
    WriteRawPair(dir);
    const Bytes raw = fixtures::ReadFile(dir.File("IMG_1234.DNG"));
    ASSERT_TRUE(RunVelcat({"rate", dir.File("IMG_1234.JPG"), "4"}).Succeeded());
    // describe takes the folder and the stored name, which for this pair is the base name without
    // an extension, while rate takes the still's path.
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "IMG_1234", "at the harbour"}).Succeeded());
    const auto embedded = RunVelcat({"embed", dir.Path()});
    ASSERT_TRUE(embedded.Succeeded()) << embedded.Describe();
    // The rating and description were given to the one item, yet both must arrive in each of the
    // two files that can take them.
    for (const std::string file : {"IMG_1234.JPG", "IMG_1234.DNG.xmp"}) {
        const fixtures::ExiftoolTags tags(dir.File(file));
        EXPECT_EQ(tags.Get("XMP-xmp:Rating"), "4") << file;
        EXPECT_EQ(tags.Get("XMP-dc:Description"), "at the harbour") << file;
    }
    EXPECT_EQ(fixtures::ReadFile(dir.File("IMG_1234.DNG")), raw);
}

// A RAW copied in beside a listed JPEG joins it; its going leaves the JPEG alone.
TEST(Companion, FollowingTheFolderPairsAndUnpairs) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("IMG_1234.JPG"), 64, 48);
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    fixtures::WriteFile(dir.File("IMG_1234.DNG"), fixtures::MakeDng());
    // The call names only the file that changed, and it is the same call for an arrival and for a
    // removal, so the outcome depends on what is on disk at that moment.
    doc.FollowFolder({"IMG_1234.DNG"});
    ASSERT_EQ(doc.GetPictures().size(), 1u);
    EXPECT_EQ(doc.GetPicture(0)->GetCompanionName(), "IMG_1234.DNG");

    ASSERT_EQ(::unlink(dir.File("IMG_1234.DNG").c_str()), 0);
    doc.FollowFolder({"IMG_1234.DNG"});
    // The item count stays at one throughout: the RAW neither adds a picture when it comes nor
    // takes the JPEG's entry along when it goes.
    ASSERT_EQ(doc.GetPictures().size(), 1u);
    EXPECT_FALSE(doc.GetPicture(0)->GetCompanion());
}

} // namespace
