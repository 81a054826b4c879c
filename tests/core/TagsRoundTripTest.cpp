// Ratings, labels and keywords between Vel and the other photo tools, read and written through
// each format's place for them; exiftool writes what Vel must read, and exiftool and exiv2 (each
// reading the file itself) check what Vel wrote.
#include "CatalogueDoubles.h"
#include "catalogue/CVelDoc.h"
#include "pictures/metadata/PictureTagsMetadata.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Outcome = PictureMetadata::Outcome;
using Strings = std::vector<std::string>;

// "Cádiz" and "Été": two-byte UTF-8 characters.
const std::string kCadiz = "C\xC3\xA1"
                           "diz";
// The literal above is in two parts because a hex escape takes every hex digit that follows it,
// and the d of "diz" is one; t is not, so this one needs no break.
const std::string kEte = "\xC3\x89t\xC3\xA9";

// One tag of each kind, with a keyword of three levels and non-ASCII letters both inside a path
// and in a word alone. The keywords are given in byte order already (P, b, then 0xC3), the order
// in which read keywords come back in these tests.
PictureTags Tagged() {
    PictureTags tags;
    tags.rating = 3;
    tags.label = ColourLabel::Blue;
    tags.keywords = PictureTags::MergeKeywords({}, {"Places|Spain|" + kCadiz, "beach", kEte});
    return tags;
}

struct FormatCase {
    const char* name;
    const char* extension;
    std::function<void(const std::string& path)> write;
    // True where the tags go into an XMP file beside the picture and the picture itself gets none.
    bool sidecar;
    // Whether the keywords are also expected in IPTC; false for WebP, which is expected to take
    // XMP only, and for the sidecar formats.
    bool iptc;
};

void PrintTo(const FormatCase& row, std::ostream* out) {
    *out << row.name;
}

const FormatCase kFormats[] = {
    {"Jpeg", ".jpg", [](const std::string& path) { fixtures::WriteJpeg(path, 48, 32); }, false,
     true},
    {"Png", ".png",
     [](const std::string& path) {
         fixtures::WriteFile(path, fixtures::EncodePng(fixtures::QuartersWithAlpha(32, 24)));
     },
     false, true},
    {"WebP", ".webp",
     [](const std::string& path) {
         fixtures::WriteFile(path, fixtures::EncodeWebP(fixtures::QuartersWithAlpha(32, 24)));
     },
     false, false},
    {"Gif", ".gif", [](const std::string& path) { fixtures::WriteSimpleGif(path, 16, 16); }, true,
     false},
    {"Heif", ".heic",
     [](const std::string& path) {
         fixtures::WriteFile(path, fixtures::EncodeHeif(fixtures::QuartersWithAlpha(64, 64)));
     },
     true, false},
    {"Avif", ".avif",
     [](const std::string& path) {
         fixtures::WriteFile(path, fixtures::EncodeHeif(fixtures::QuartersWithAlpha(64, 64),
                                                        {fixtures::HeifCodec::Av1}));
     },
     true, false},
    {"Jxl", ".jxl",
     [](const std::string& path) {
         fixtures::WriteFile(path, fixtures::EncodeJxl({fixtures::QuartersWithAlpha(32, 24)}));
     },
     true, false},
};

class TagsRoundTrip : public testing::TestWithParam<FormatCase> {};

TEST_P(TagsRoundTrip, WhatVelWritesExiftoolAndExiv2ReadBack) {
    const FormatCase& row = GetParam();
    TempDir dir;
    const std::string path = dir.File(std::string("picture") + row.extension);
    row.write(path);
    // The one file that exiftool prepares, Vel writes and both tools read back. For a sidecar
    // format the exiftool run below is also what creates it.
    const std::string written = row.sidecar ? PictureMetadata::SidecarPath(path) : path;
    // Another program's XMP is there first, and stays.
    fixtures::RunExiftool({"-XMP-xmp:CreatorTool=Another tool", "-XMP-dc:Subject=old word",
                           "-XMP-xmp:Rating=1", written});

    const PictureTags tags = Tagged();
    const auto result = PictureTagsMetadata::WriteTags(path, tags);
    ASSERT_EQ(result.outcome, Outcome::Written);
    EXPECT_EQ(result.file, written);

    // The flat fields get each level of a path as a word of its own: the Spanish path gives three,
    // so three keywords make five words. They come in byte order, capitals before small letters,
    // and the word that starts with 0xC3 last.
    const Strings words = {kCadiz, "Places", "Spain", "beach", kEte};
    const Strings paths = {"Places|Spain|" + kCadiz, "beach", kEte};
    const Strings digiKam = {"Places/Spain/" + kCadiz, "beach", kEte};
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-xmp:Rating"), Strings{"3"});
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-xmp:Label"), Strings{"Blue"});
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-dc:Subject"), words);
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-lr:HierarchicalSubject"), paths);
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-digiKam:TagsList"), digiKam);
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-xmp:CreatorTool"), Strings{"Another tool"});
    EXPECT_EQ(fixtures::ExiftoolValues(written, "IPTC:Keywords"), row.iptc ? words : Strings{});

    EXPECT_EQ(fixtures::Exiv2FileValues(written, "Xmp.xmp.Rating"), Strings{"3"});
    EXPECT_EQ(fixtures::Exiv2FileValues(written, "Xmp.xmp.Label"), Strings{"Blue"});
    EXPECT_EQ(fixtures::Exiv2FileValues(written, "Xmp.dc.subject"), words);
    EXPECT_EQ(fixtures::Exiv2FileValues(written, "Xmp.lr.hierarchicalSubject"), paths);
    EXPECT_EQ(fixtures::Exiv2FileValues(written, "Xmp.digiKam.TagsList"), digiKam);
    // (exiv2 makes IPTC of a sidecar's XMP as it reads it; exiftool said above what is there.)
    if (row.iptc) {
        EXPECT_EQ(fixtures::Exiv2FileValues(written, "Iptc.Application2.Keywords"), words);
    }

    const std::vector<std::string> noSidecars;
    // ReadTags is told which sidecars to use. With none, a sidecar format gives empty tags, which
    // shows that the picture itself was not tagged.
    EXPECT_EQ(PictureTagsMetadata::ReadTags(path, noSidecars), row.sidecar ? PictureTags{} : tags);
    const std::vector<std::string> sidecars = {PictureMetadata::SidecarPath(path)};
    // For JPEG, PNG and WebP this names a sidecar that was never made; the tags must still come
    // from the picture.
    EXPECT_EQ(PictureTagsMetadata::ReadTags(path, sidecars), tags);
    EXPECT_EQ(PictureTagsMetadata::WriteTags(path, tags).outcome, Outcome::Unchanged);

    // Taken away, the tags leave no trace for another program to find.
    const auto cleared = PictureTagsMetadata::WriteTags(path, PictureTags{});
    // Empty tags are a change here, since the file still holds the old ones. The CreatorTool check
    // at the end shows that clearing takes away the tag fields and not the other program's XMP.
    ASSERT_EQ(cleared.outcome, Outcome::Written);
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-xmp:Rating"), Strings{});
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-dc:Subject"), Strings{});
    EXPECT_EQ(fixtures::ExiftoolValues(written, "IPTC:Keywords"), Strings{});
    EXPECT_EQ(fixtures::ExiftoolValues(written, "XMP-xmp:CreatorTool"), Strings{"Another tool"});
}

TEST_P(TagsRoundTrip, WhatExiftoolWritesVelReads) {
    const FormatCase& row = GetParam();
    TempDir dir;
    const std::string path = dir.File(std::string("picture") + row.extension);
    row.write(path);
    // In the file where it has room, else in the sidecar darktable and digiKam write.
    const std::string written = row.sidecar ? PictureMetadata::SidecarPath(path) : path;
    fixtures::RunExiftool({"-XMP-xmp:Rating=-1", "-XMP-xmp:Label=Purple",
                           "-XMP-lr:HierarchicalSubject=Places|France|Paris",
                           "-XMP-dc:Subject=Places", "-XMP-dc:Subject=France",
                           "-XMP-dc:Subject=Paris", "-XMP-dc:Subject=" + kEte, written});
    PictureTags expected;
    expected.rating = PictureTags::kRejected;
    expected.label = ColourLabel::Purple;
    // The flat words Places, France and Paris are levels of the path and do not become keywords
    // again; the fourth word belongs to no path and stays.
    expected.keywords = {"Places|France|Paris", kEte};
    const std::vector<std::string> sidecars = {PictureMetadata::SidecarPath(path)};
    EXPECT_EQ(PictureTagsMetadata::ReadTags(path, sidecars), expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, TagsRoundTrip, testing::ValuesIn(kFormats), RowName);

// Each schema alone, as one program or another writes it into a JPEG.
struct SchemaCase {
    const char* name;
    Strings exiftoolArguments;
    // 0 stands for no rating and -1 for a rejected picture.
    int rating;
    // None also where the file has a label that matches no colour of Vel's, such as Approved.
    ColourLabel label;
    Strings keywords;
};

void PrintTo(const SchemaCase& row, std::ostream* out) {
    *out << row.name;
}

// Rows with one schema show how it is translated: 75 percent becomes 4 stars, and digiKam's
// slashes become bars. Rows with several show which one wins: xmp:Rating 2 beats 99 percent, and
// XMP keywords replace the IPTC ones instead of joining them, so "old" is gone. Some rows copy
// kEte at start-up, so the table must stay below it.
const SchemaCase kSchemas[] = {
    {"XmpRating", {"-XMP-xmp:Rating=5"}, 5, ColourLabel::None, {}},
    {"XmpReject", {"-XMP-xmp:Rating=-1"}, -1, ColourLabel::None, {}},
    {"XmpLabel", {"-XMP-xmp:Label=Yellow"}, 0, ColourLabel::Yellow, {}},
    {"LabelVelDoesNotKnow", {"-XMP-xmp:Label=Approved"}, 0, ColourLabel::None, {}},
    {"FlatSubject",
     {"-XMP-dc:Subject=sea", "-XMP-dc:Subject=sun"},
     0,
     ColourLabel::None,
     {"sea", "sun"}},
    {"LightroomHierarchy",
     {"-XMP-lr:HierarchicalSubject=Places|France|Paris"},
     0,
     ColourLabel::None,
     {"Places|France|Paris"}},
    {"DigiKamTagsList",
     {"-XMP-digiKam:TagsList=Places/France/Paris"},
     0,
     ColourLabel::None,
     {"Places|France|Paris"}},
    // digiKam and Lightroom name the same keyword; the flat words are its levels.
    {"EverySchemaAtOnce",
     {"-XMP-digiKam:TagsList=Places/France/Paris",
      "-XMP-lr:HierarchicalSubject=Places|France|Paris", "-XMP-dc:Subject=Paris",
      "-XMP-dc:Subject=France", "-XMP-dc:Subject=Places", "-XMP-dc:Subject=beach",
      "-IPTC:Keywords=Paris", "-IPTC:Keywords=beach"},
     0,
     ColourLabel::None,
     {"Places|France|Paris", "beach"}},
    {"WindowsPercentAlone", {"-XMP-microsoft:RatingPercent=75"}, 4, ColourLabel::None, {}},
    {"XmpRatingBeforePercent",
     {"-XMP-microsoft:RatingPercent=99", "-XMP-xmp:Rating=2"},
     2,
     ColourLabel::None,
     {}},
    {"IptcKeywordsAlone",
     {"-IPTC:Keywords=harbour", "-IPTC:Keywords=" + kEte},
     0,
     ColourLabel::None,
     {"harbour", kEte}},
    {"XmpKeywordsBeforeIptc",
     {"-IPTC:Keywords=old", "-XMP-dc:Subject=new"},
     0,
     ColourLabel::None,
     {"new"}},
};

class TagSchemas : public testing::TestWithParam<SchemaCase> {};

TEST_P(TagSchemas, ReadAsOneSetOfTags) {
    const SchemaCase& row = GetParam();
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteJpeg(path, 48, 32);
    Strings arguments = row.exiftoolArguments;
    arguments.push_back(path);
    fixtures::RunExiftool(arguments);
    const PictureTags tags = PictureTagsMetadata::ReadTags(path, {});
    EXPECT_EQ(tags.rating, row.rating);
    EXPECT_EQ(tags.label, row.label);
    EXPECT_EQ(tags.keywords, row.keywords);
}

INSTANTIATE_TEST_SUITE_P(Schemas, TagSchemas, testing::ValuesIn(kSchemas), RowName);

// A catalogue made anew takes what the sidecars say first, as captions, and each kind of tag
// from the first that has it.
TEST(TagsReadIn, SidecarsTheDarktableWayAndTheLightroomWayComeBeforeTheFile) {
    TempDir dir;
    RecordingPrompt prompt;
    // darktable and digiKam: NAME.EXT.xmp.
    fixtures::WriteJpeg(dir.File("harbour.jpg"), 32, 24);
    // The file's own rating and keyword are there to lose: the sidecar's 4 must beat this 2, and
    // "in the file" must not turn up among the keywords, which are taken from one source and not
    // merged.
    fixtures::RunExiftool(
        {"-XMP-xmp:Rating=2", "-XMP-dc:Subject=in the file", dir.File("harbour.jpg")});
    fixtures::RunExiftool({"-XMP-xmp:Rating=4", "-XMP-digiKam:TagsList=Places/Norway/Bergen",
                           dir.File("harbour.jpg.xmp")});
    // Lightroom: NAME.xmp; the label comes from the file, which the sidecar does not label.
    fixtures::WriteJpeg(dir.File("pier.jpg"), 32, 24);
    fixtures::RunExiftool({"-XMP-xmp:Label=Red", dir.File("pier.jpg")});
    fixtures::RunExiftool({"-XMP-xmp:Rating=5", "-XMP-lr:HierarchicalSubject=Places|Norway|Bergen",
                           dir.File("pier.xmp")});
    // a.jpg and a.gif share a.xmp, which names neither of them for sure.
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 24);
    fixtures::WriteSimpleGif(dir.File("a.gif"), 16, 16);
    fixtures::RunExiftool({"-XMP-xmp:Rating=1", dir.File("a.xmp")});

    // OnNewDocument is given no folder; the chooser supplies this one. Chooser and prompt are made
    // before the document and so outlive it.
    FixedDirectoryChooser chooser(dir.Path());
    CVelDoc doc;
    // Set before OnNewDocument, because that call already scans the folder.
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnNewDocument());
    const CPicture* harbour = doc.FindImage("harbour.jpg");
    const CPicture* pier = doc.FindImage("pier.jpg");
    ASSERT_TRUE(harbour && pier);
    EXPECT_EQ(harbour->GetTags().rating, 4);
    EXPECT_EQ(harbour->GetTags().keywords, Strings{"Places|Norway|Bergen"});
    EXPECT_EQ(pier->GetTags().rating, 5);
    EXPECT_EQ(pier->GetTags().label, ColourLabel::Red);
    // One keyword, whichever tool wrote it.
    EXPECT_EQ(pier->GetTags().keywords, harbour->GetTags().keywords);
    // Had a.xmp been given to either picture, its rating of 1 would show here.
    EXPECT_EQ(doc.FindImage("a.jpg")->GetTags(), PictureTags{});
    EXPECT_EQ(doc.FindImage("a.gif")->GetTags(), PictureTags{});
    // The shared sidecar is passed over without a message to the user.
    EXPECT_TRUE(prompt.Texts().empty());
}

// Another program's keywords, as a photo agency's tool writes them into IPTC alone, in its own
// order (not Vel's sorted one).
const Strings kAgencyKeywords = {"HvK", "2006", "summer", "Budapest"};

// exiftool adds one list entry for each repeated argument, in the order given, so the file holds
// HvK, 2006, summer, Budapest in IPTC and gets no XMP keywords.
void WriteAgencyKeywords(const std::string& path) {
    fixtures::WriteJpeg(path, 48, 32);
    Strings arguments;
    for (const std::string& word : kAgencyKeywords)
        arguments.push_back("-IPTC:Keywords=" + word);
    arguments.push_back(path);
    fixtures::RunExiftool(arguments);
}

struct KeywordChangeRow {
    const char* name;
    // What the user changes of the tags read from the file.
    std::function<void(PictureTags&)> change;
    // IPTC's keywords after the write, and the XMP's dc:subject (none when no keyword changed).
    Strings iptc;
    // Also expected in the other two XMP keyword fields: these keywords have no levels, so flat
    // words and paths are the same text.
    Strings subject;
};

void PrintTo(const KeywordChangeRow& row, std::ostream* out) {
    *out << row.name;
}

// kAgencyKeywords is copied into a row at start-up, so it has to stay above this table. In the
// second row the file's list loses "summer" and gains "Danube" at its end, giving HvK, 2006,
// Budapest, Danube; Vel's sorted list would have been 2006, Budapest, Danube, HvK.
const KeywordChangeRow kKeywordChanges[] = {
    {"RatingOnly", [](PictureTags& tags) { tags.rating = 4; }, kAgencyKeywords, {}},
    {"OneGoneOneNew",
     [](PictureTags& tags) {
         tags.keywords = PictureTags::Without(tags.keywords, "summer");
         tags.keywords = PictureTags::MergeKeywords(tags.keywords, {"Danube"});
     },
     {"HvK", "2006", "Budapest", "Danube"},
     {"HvK", "2006", "Budapest", "Danube"}},
};

class KeywordChanges : public testing::TestWithParam<KeywordChangeRow> {};

// Only the fields whose tags changed are written; a keyword list keeps the order the file had,
// the new keywords after it.
TEST_P(KeywordChanges, WriteOnlyWhatChangedInTheFilesOwnOrder) {
    const KeywordChangeRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.File("agency.jpg");
    WriteAgencyKeywords(path);
    // The change is made to tags just read, so whatever the row leaves alone is equal to what the
    // file holds.
    PictureTags tags = PictureTagsMetadata::ReadTags(path, {});
    row.change(tags);
    ASSERT_EQ(PictureTagsMetadata::WriteTags(path, tags).outcome, Outcome::Written);
    EXPECT_EQ(fixtures::ExiftoolValues(path, "IPTC:Keywords"), row.iptc);
    EXPECT_EQ(fixtures::Exiv2FileValues(path, "Iptc.Application2.Keywords"), row.iptc);
    EXPECT_EQ(fixtures::ExiftoolValues(path, "XMP-dc:Subject"), row.subject);
    EXPECT_EQ(fixtures::ExiftoolValues(path, "XMP-lr:HierarchicalSubject"), row.subject);
    EXPECT_EQ(fixtures::ExiftoolValues(path, "XMP-digiKam:TagsList"), row.subject);
    // Vel gets its sorted list back although the file keeps another order, and the write after it
    // must not take that difference for a change.
    EXPECT_EQ(PictureTagsMetadata::ReadTags(path, {}), tags);
    EXPECT_EQ(PictureTagsMetadata::WriteTags(path, tags).outcome, Outcome::Unchanged);
}

INSTANTIATE_TEST_SUITE_P(Rows, KeywordChanges, testing::ValuesIn(kKeywordChanges), RowName);

TEST(TagsWriteOut, KeywordsReadFromTheFileAreNotWrittenBack) {
    TempDir dir;
    const std::string path = dir.File("agency.jpg");
    WriteAgencyKeywords(path);
    const auto before = fixtures::ReadFile(path);
    const PictureTags tags = PictureTagsMetadata::ReadTags(path, {});
    // Digits, capitals, then small letters: byte order, not the file's HvK, 2006, summer,
    // Budapest.
    EXPECT_EQ(tags.keywords, (Strings{"2006", "Budapest", "HvK", "summer"}));
    // A different order alone is no change. Comparing the bytes afterwards also shows that no XMP
    // copy of the IPTC keywords was added.
    EXPECT_EQ(PictureTagsMetadata::WriteTags(path, tags).outcome, Outcome::Unchanged);
    EXPECT_EQ(fixtures::ReadFile(path), before);
}

TEST(TagsWriteOut, ReadOnlyAndDamagedFilesAreLeftAsTheyWere) {
    TempDir dir;
    const std::string frozen = dir.File("frozen.jpg");
    fixtures::WriteJpeg(frozen, 32, 24);
    fixtures::MakeReadOnly(frozen);
    const auto before = fixtures::ReadFile(frozen);
    // Tagged() differs from what this file holds, so a write is due and the read-only state is
    // what stops it.
    EXPECT_EQ(PictureTagsMetadata::WriteTags(frozen, Tagged()).outcome, Outcome::ReadOnly);
    EXPECT_EQ(fixtures::ReadFile(frozen), before);

    const std::string gif = dir.File("anim.gif");
    fixtures::WriteSimpleGif(gif, 16, 16);
    // The tags of a GIF go into this sidecar, which exists but is not well-formed XML. Starting
    // afresh over it would lose what another program wrote, so the text must still be there after
    // the refusal.
    fixtures::WriteFile(gif + ".xmp", std::string("<x:xmpmeta><rdf:RDF>broken"));
    EXPECT_EQ(PictureTagsMetadata::WriteTags(gif, Tagged()).outcome, Outcome::Damaged);
    EXPECT_EQ(fixtures::ReadText(gif + ".xmp"), "<x:xmpmeta><rdf:RDF>broken");

    const std::string text = dir.File("notes.jpg");
    // The name says JPEG but the content does not, and the content decides.
    fixtures::WriteFile(text, std::string("not a picture"));
    EXPECT_EQ(PictureTagsMetadata::WriteTags(text, Tagged()).outcome, Outcome::Unsupported);
}

} // namespace
