// A picture's tags in the catalogue: the rules of PictureTags, their elements in pictures.xml
// (none for a picture without tags), a save's merge with tags another program saved, and the
// history's one step per change of a selection.
#include "CatalogueDoubles.h"
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/search/TagFilter.h"
#include "catalogue/storage/CatalogueReader.h"
#include "catalogue/storage/CatalogueWriter.h"
#include "catalogue/text/TextFolding.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Strings = std::vector<std::string>;

// The two lines the writer puts before the root element. The expected output begins with them, and
// so does the file written by hand for the reading test.
const char* const kProlog = "<?xml version='1.0'?>\n"
                            "<?xml-stylesheet type='text/xsl' href='/scripts/pictures.xsl'?>\n";

TEST(PictureTags, FlatWordsThatAreLevelsOfAHierarchyAreTheSameKeyword) {
    // The second list holds the hierarchies. Spaces around levels and empty levels go first, so "
    // Places | France | Paris " equals the first entry and "Places||Italy|" becomes
    // "Places|Italy". Paris and France are then dropped as levels of a hierarchy that is kept, the
    // second beach as a duplicate, and " sun " is trimmed.
    EXPECT_EQ(PictureTags::MergeKeywords(
                  {"Paris", "France", "beach", "beach", " sun "},
                  {"Places|France|Paris", " Places | France | Paris ", "Places||Italy|"}),
              (Strings{"Places|France|Paris", "Places|Italy", "beach", "sun"}));
    // Each level is listed once, in sorted order: Places belongs to both hierarchies but appears a
    // single time.
    EXPECT_EQ(PictureTags::LevelWords({"Places|France|Paris", "Places|Italy", "beach"}),
              (Strings{"France", "Italy", "Paris", "Places", "beach"}));
    // Whole levels are compared, not the beginnings of strings, so "Placesque" is not under
    // "Places". A keyword counts as being under itself.
    EXPECT_TRUE(PictureTags::IsUnder("Places|France|Paris", "Places|France"));
    EXPECT_TRUE(PictureTags::IsUnder("Places", "Places"));
    EXPECT_FALSE(PictureTags::IsUnder("Placesque", "Places"));
    // The second argument is the separator used in the text, which is replaced by the bar that
    // separates levels here.
    EXPECT_EQ(PictureTags::CleanKeyword("Places/France", '/'), "Places|France");
    EXPECT_EQ(PictureTags::CleanKeyword(" | "), "");
}

TEST(PictureTags, RatingsAndLabelsFromTheirTexts) {
    // Whole numbers from -1 to 5 are accepted, also with spaces around them, a plus sign or ".0".
    // Anything else gives no value at all and is not moved to the nearest valid rating, so 6 does
    // not become 5.
    EXPECT_EQ(PictureTags::RatingFromText("3"), 3);
    EXPECT_EQ(PictureTags::RatingFromText("-1"), -1);
    EXPECT_EQ(PictureTags::RatingFromText("4.0"), 4);
    EXPECT_EQ(PictureTags::RatingFromText(" +2 "), 2);
    EXPECT_EQ(PictureTags::RatingFromText("6"), std::nullopt);
    EXPECT_EQ(PictureTags::RatingFromText("-2"), std::nullopt);
    EXPECT_EQ(PictureTags::RatingFromText("three"), std::nullopt);
    EXPECT_EQ(PictureTags::RatingFromText(""), std::nullopt);
    // Windows' stars as percent: 1, 25, 50, 75 and 99, and what lies between.
    const std::pair<int, int> percents[] = {{0, 0},  {1, 1},  {12, 1}, {13, 2}, {25, 2},
                                            {50, 3}, {62, 3}, {75, 4}, {88, 5}, {99, 5}};
    // Zero means no stars, and other values go to the nearer mark. 12 is 11 away from 1 and 13
    // away from 25, so it is one star; 13 lies exactly between them and goes up to two. 62 is
    // nearer to 50, and 88 nearer to 99.
    for (const auto& [percent, stars] : percents)
        EXPECT_EQ(PictureTags::RatingFromPercent(percent), stars) << percent;
    // Case is ignored. "none" is a valid name that yields ColourLabel::None, while an unknown
    // colour yields no value, so a caller can tell the two apart.
    EXPECT_EQ(PictureTags::LabelFromName("GREEN"), ColourLabel::Green);
    EXPECT_EQ(PictureTags::LabelFromName("none"), ColourLabel::None);
    EXPECT_EQ(PictureTags::LabelFromName("orange"), std::nullopt);
    EXPECT_EQ(PictureTags::LabelName(ColourLabel::Purple), "Purple");
}

// The defaults switch every condition off, so a row of the table names just the conditions it is
// about.
TagFilter Filter(int minRating = 0, bool hideRejects = false, ColourLabel label = ColourLabel::None,
                 std::string keyword = "") {
    TagFilter filter;
    filter.minRating = minRating;
    filter.hideRejects = hideRejects;
    filter.label = label;
    filter.keyword = std::move(keyword);
    return filter;
}

struct FilterCase {
    const char* name;
    TagFilter filter;
    bool passes;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name with it in place of
// the bytes of the struct.
void PrintTo(const FilterCase& row, std::ostream* out) {
    *out << row.name;
}

// The picture every row judges: three stars, green, "Places|France|Paris" and "Été".
PictureTags Judged() {
    PictureTags tags;
    tags.rating = 3;
    tags.label = ColourLabel::Green;
    tags.keywords = {"Places|France|Paris", "\xC3\x89t\xC3\xA9"};
    return tags;
}

// All conditions that are set must hold. A filter keyword matches the picture's keyword itself or
// a level above it, without regard to case or accents: "places|france" passes, while
// "Places|France|Paris|Louvre" is deeper than what the picture has, and "Plac" is not a complete
// level.
const FilterCase kFilters[] = {
    {"Nothing", Filter(), true},
    {"ThreeStarsOrMore", Filter(3), true},
    {"FourStarsOrMore", Filter(4), false},
    {"RejectsHidden", Filter(0, true), true},
    {"SameLabel", Filter(0, false, ColourLabel::Green), true},
    {"OtherLabel", Filter(0, false, ColourLabel::Red), false},
    {"KeywordItself", Filter(0, false, ColourLabel::None, "Places|France|Paris"), true},
    {"KeywordAbove", Filter(0, false, ColourLabel::None, "places|france"), true},
    {"KeywordBelow", Filter(0, false, ColourLabel::None, "Places|France|Paris|Louvre"), false},
    {"WordStartingTheSame", Filter(0, false, ColourLabel::None, "Plac"), false},
    {"KeywordWithoutAccents", Filter(0, false, ColourLabel::None, "ete"), true},
    {"EveryPartAtOnce", Filter(2, true, ColourLabel::Green, "Places"), true},
};

class TagFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(TagFilters, LetThroughWhatEveryPartAllows) {
    const TagFilter& filter = GetParam().filter;
    // Passes receives the filter's keyword already cleaned and folded, so whoever calls it has to
    // prepare the keyword first. The picture's own keywords are handed over as they are.
    const std::string folded = TextFolding::Fold(PictureTags::CleanKeyword(filter.keyword));
    EXPECT_EQ(filter.Passes(Judged(), folded), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(Rows, TagFilters, testing::ValuesIn(kFilters), RowName);

TEST(TagFilters, HiddenRejectsAndPicturesWithoutTags) {
    PictureTags rejected;
    rejected.rating = PictureTags::kRejected;
    // A rejected picture has the rating -1, yet a filter with minRating 0 lets it through: zero
    // means no lower limit, and it takes hideRejects to leave the picture out.
    EXPECT_FALSE(Filter(0, true).Passes(rejected, ""));
    EXPECT_TRUE(Filter().Passes(rejected, ""));
    // A picture without tags has no stars and no keywords, so it fails as soon as a filter asks
    // for either.
    EXPECT_FALSE(Filter(1).Passes(PictureTags{}, ""));
    EXPECT_FALSE(Filter(0, false, ColourLabel::None, "x").Passes(PictureTags{}, "x"));
}

// The path need not exist, since thumbnails are deferred. The writer test uses pictures below
// /photos without creating any file.
std::unique_ptr<CPicture> Picture(const std::string& path) {
    return std::make_unique<CPicture>(path, "", CPicture::Thumbnails::Defer);
}

TEST(CatalogueTags, WrittenAsElementsOnlyWhenSet) {
    CVelDoc doc;
    doc.SetDirectory("/photos");
    doc.AddPicture(Picture("/photos/beach.jpg"));
    doc.AddPicture(Picture("/photos/pier.jpg"));
    PictureTags tags;
    tags.rating = PictureTags::kRejected;
    tags.label = ColourLabel::Red;
    tags.keywords = {"Places|France|Paris", "sea & <sun>"};
    doc.GetPicture(0)->SetTags(tags);

    // Compared in full, so element order, tabs and blank lines are fixed too. The tags follow the
    // thumbnails, with one Keyword element for each keyword and kRejected written as -1. Markup
    // characters are escaped, and pier.jpg, which has no tags, gets none of these elements.
    const std::string expected = std::string(kProlog) +
                                 "<Pictures>\n"
                                 "\t<Document>\n"
                                 "\t\t<Name></Name>\n"
                                 "\t\t<Description></Description>\n"
                                 "\t</Document>\n"
                                 "\n"
                                 "\t<Picture>\n"
                                 "\t\t<FileName>beach</FileName>\n"
                                 "\t\t<Description></Description>\n"
                                 "\t\t<ImageName>beach.jpg</ImageName>\n"
                                 "\t\t<Thumb100>THUMB100\\beach_THUMB100.jpg</Thumb100>\n"
                                 "\t\t<Thumb400>THUMB400\\beach_THUMB400.jpg</Thumb400>\n"
                                 "\t\t<Rating>-1</Rating>\n"
                                 "\t\t<Label>Red</Label>\n"
                                 "\t\t<Keyword>Places|France|Paris</Keyword>\n"
                                 "\t\t<Keyword>sea &amp; &lt;sun&gt;</Keyword>\n"
                                 "\t</Picture>\n"
                                 "\n"
                                 "\t<Picture>\n"
                                 "\t\t<FileName>pier</FileName>\n"
                                 "\t\t<Description></Description>\n"
                                 "\t\t<ImageName>pier.jpg</ImageName>\n"
                                 "\t\t<Thumb100>THUMB100\\pier_THUMB100.jpg</Thumb100>\n"
                                 "\t\t<Thumb400>THUMB400\\pier_THUMB400.jpg</Thumb400>\n"
                                 "\t</Picture>\n"
                                 "\n"
                                 "\n"
                                 "</Pictures>\n";
    EXPECT_EQ(CatalogueWriter::Serialise(doc).value(), expected);
}

TEST(CatalogueTags, ReadBackAsWrittenAndWhatVelCannotTakeIsPassedOver) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteJpeg(dir.File("beach.jpg"), 32, 24);
    fixtures::WriteJpeg(dir.File("pier.jpg"), 32, 24);
    // The first entry has valid tags with one keyword repeated. The second has a rating out of
    // range, a label that is not known and an empty keyword.
    fixtures::WriteFile(dir.File("pictures.xml"), std::string(kProlog) +
                                                      "<Pictures>\n"
                                                      "\t<Picture>\n"
                                                      "\t\t<FileName>beach</FileName>\n"
                                                      "\t\t<ImageName>beach.jpg</ImageName>\n"
                                                      "\t\t<Rating>5</Rating>\n"
                                                      "\t\t<Label>Green</Label>\n"
                                                      "\t\t<Keyword>sun</Keyword>\n"
                                                      "\t\t<Keyword>Places|Spain</Keyword>\n"
                                                      "\t\t<Keyword>sun</Keyword>\n"
                                                      "\t</Picture>\n"
                                                      "\t<Picture>\n"
                                                      "\t\t<FileName>pier</FileName>\n"
                                                      "\t\t<ImageName>pier.jpg</ImageName>\n"
                                                      "\t\t<Rating>9</Rating>\n"
                                                      "\t\t<Label>Orange</Label>\n"
                                                      "\t\t<Keyword></Keyword>\n"
                                                      "\t</Picture>\n"
                                                      "</Pictures>\n");
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.LoadCatalogue(dir.File("pictures.xml")));
    const PictureTags& beach = doc.FindImage("beach.jpg")->GetTags();
    EXPECT_EQ(beach.rating, 5);
    EXPECT_EQ(beach.label, ColourLabel::Green);
    // The repeated "sun" is kept once, and the keywords are in sorted order, not in that of the
    // file.
    EXPECT_EQ(beach.keywords, (Strings{"Places|Spain", "sun"}));
    // Each unusable value is dropped by itself and without a message, which leaves the picture
    // equal to one that was never tagged.
    EXPECT_EQ(doc.FindImage("pier.jpg")->GetTags(), PictureTags{});
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(CatalogueTags, ASaveKeepsTheTagsAnotherProgramSavedMeanwhile) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteJpeg(dir.File("beach.jpg"), 32, 24);
    fixtures::WriteJpeg(dir.File("pier.jpg"), 32, 24);
    fixtures::WriteJpeg(dir.File("tower.jpg"), 32, 24);
    // Creates pictures.xml and gives tower.jpg one star before the document opens, so that the
    // document and the file start from the same state.
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    ASSERT_TRUE(RunVelcat({"rate", dir.File("tower.jpg"), "1"}).Succeeded());

    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnOpenDocument(dir.File("pictures.xml")));
    // OnOpenDocument is called directly here, so the test sets the path name itself before it
    // saves.
    doc.SetPathName(dir.File("pictures.xml"));
    // velcat tags two pictures while the document is open; the document rates one of them.
    ASSERT_TRUE(RunVelcat({"tag", dir.File("pier.jpg"), "+harbour"}).Succeeded());
    ASSERT_TRUE(RunVelcat({"label", dir.File("beach.jpg"), "yellow"}).Succeeded());
    ASSERT_TRUE(RunVelcat({"rate", dir.File("tower.jpg"), "2"}).Succeeded());
    const int beach = doc.FindSlot(doc.FindImage("beach.jpg"));
    const int tower = doc.FindSlot(doc.FindImage("tower.jpg"));
    // Tags are changed by a function that takes the current ones and returns the new ones, so the
    // other fields keep their values. The result is the number of pictures changed.
    ASSERT_EQ(doc.TagPictures(
                  {beach, tower},
                  [](PictureTags tags) {
                      tags.rating = 4;
                      return tags;
                  },
                  "Rating"),
              2);
    // The file has changed since the document read it, so this save has to merge field by field.
    // For tower.jpg the rating was 1 on opening, is 2 in the file and 4 in the document, and 4 is
    // saved. For beach.jpg the document changed the rating and the file the label, and both are
    // kept.
    ASSERT_TRUE(doc.DoSave(dir.File("pictures.xml")));

    // Read into a separate document, so that these checks see the file and not what doc has in
    // memory.
    CVelDoc saved;
    saved.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(saved.LoadCatalogue(dir.File("pictures.xml")));
    // The document's own change wins where it made one, as a description's does; the label
    // given meanwhile stays beside the rating given here.
    EXPECT_EQ(saved.FindImage("beach.jpg")->GetTags().rating, 4);
    EXPECT_EQ(saved.FindImage("beach.jpg")->GetTags().label, ColourLabel::Yellow);
    // The merge works in both directions: after saving, the open document also has the label and
    // the keyword that velcat wrote.
    EXPECT_EQ(doc.FindImage("beach.jpg")->GetTags().label, ColourLabel::Yellow);
    EXPECT_EQ(saved.FindImage("tower.jpg")->GetTags().rating, 4);
    EXPECT_EQ(saved.FindImage("pier.jpg")->GetTags().keywords, Strings{"harbour"});
    EXPECT_EQ(doc.FindImage("pier.jpg")->GetTags().keywords, Strings{"harbour"});
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(CatalogueTags, AChangeOfASelectionIsOneStepOfTheHistory) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteJpeg(dir.File("beach.jpg"), 32, 24);
    fixtures::WriteJpeg(dir.File("pier.jpg"), 32, 24);
    // Answers the question for a folder that OnNewDocument would otherwise put to the user, so it
    // has to exist before that call.
    FixedDirectoryChooser chooser(dir.Path());
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnNewDocument());
    CPicture* beach = doc.FindImage("beach.jpg");
    CPicture* pier = doc.FindImage("pier.jpg");
    const std::vector<int> both = {doc.FindSlot(beach), doc.FindSlot(pier)};
    const auto rate = [](int stars) {
        // The inner function copies stars, because it is used after rate has returned and a
        // reference would then be dangling.
        return [stars](PictureTags tags) {
            tags.rating = stars;
            return tags;
        };
    };
    ASSERT_EQ(doc.TagPictures({both[0]}, rate(2), "Rating"), 1);
    ASSERT_EQ(doc.TagPictures(both, rate(2), "Rating"), 1) << "beach had two stars already";
    // A call that changes no picture adds no step to the history. If it did, the undo below would
    // take back that empty step and leave pier.jpg at two stars.
    EXPECT_EQ(doc.TagPictures(both, rate(2), "Rating"), 0);
    EXPECT_EQ(doc.GetHistory().GetUndoName(), "Rating");
    ASSERT_TRUE(doc.Undo());
    // beach.jpg got its two stars in the first step, which is not undone here; the second step had
    // only changed pier.jpg.
    EXPECT_EQ(beach->GetTags().rating, 2);
    EXPECT_EQ(pier->GetTags().rating, 0);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(pier->GetTags().rating, 2);

    // A picture that left meanwhile refuses the step for the whole selection.
    ASSERT_EQ(doc.TagPictures(both, rate(5), "Rating"), 2);
    doc.DeletePicture(pier, nullptr);
    EXPECT_FALSE(doc.Undo());
    // The step covers both pictures, and one of them is gone. beach.jpg is still there but keeps
    // its five stars, so the undo is refused as a whole and not carried out in part.
    EXPECT_EQ(beach->GetTags().rating, 5);
    ASSERT_EQ(prompt.Texts().size(), 1u);
    EXPECT_NE(prompt.Texts()[0].find("Could not undo Rating"), std::string::npos);
}

TEST(CatalogueTags, TheViewsHearOnceOfEveryPictureWhoseTagsChanged) {
    TempDir dir;
    RecordingPrompt prompt;
    for (const char* name : {"beach.jpg", "pier.jpg", "tower.jpg"})
        fixtures::WriteJpeg(dir.File(name), 32, 24);
    FixedDirectoryChooser chooser(dir.Path());
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnNewDocument());
    RecordingView view;
    doc.AddView(&view);
    const int beach = doc.FindSlot(doc.FindImage("beach.jpg"));
    const int pier = doc.FindSlot(doc.FindImage("pier.jpg"));
    const int tower = doc.FindSlot(doc.FindImage("tower.jpg"));
    const auto label = [](PictureTags tags) {
        tags.label = ColourLabel::Green;
        return tags;
    };
    // beach.jpg gets its label beforehand, so the next call does not change it and its slot must
    // be missing from what the views are told.
    ASSERT_EQ(doc.TagPictures({beach}, label, "Label"), 1);
    // Drops the update caused by the first call, so that the count below covers the second one
    // alone.
    view.m_updates.clear();
    ASSERT_EQ(doc.TagPictures({beach, pier, tower}, label, "Label"), 2);
    ASSERT_EQ(view.m_updates.size(), 1u);
    EXPECT_EQ(view.m_updates[0].hint, CatalogueHint::HINT_PICTURES_TAGGED);
    // The update names no single picture; the changed ones are listed by slot.
    EXPECT_EQ(view.m_updates[0].picture, nullptr);
    const std::vector<int>& told = view.m_updates[0].taggedSlots;
    // The set leaves the order of the slots open, and the size check after it rules out a slot
    // listed twice.
    EXPECT_EQ(std::set<int>(told.begin(), told.end()), (std::set<int>{pier, tower}));
    EXPECT_EQ(told.size(), 2u);
    // The view is declared after the document and is destroyed first, so it has to be taken off
    // before the document is left with a pointer to it.
    doc.RemoveView(&view);
}

TEST(CatalogueTags, APictureBackFromTheTrashHasItsTagsAgain) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteJpeg(dir.File("beach.jpg"), 32, 24);
    FixedDirectoryChooser chooser(dir.Path());
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnNewDocument());
    // Writes pictures.xml while the picture has no tags yet, so the tags found in the file at the
    // end must have been saved later.
    ASSERT_TRUE(doc.DoSave(doc.GetCatalogueFilePath()));
    PictureTags tags;
    tags.rating = 4;
    tags.label = ColourLabel::Purple;
    tags.keywords = {"Places|Norway|Bergen", "sea"};
    doc.FindImage("beach.jpg")->SetTags(tags);
    ASSERT_EQ(doc.TrashPictures({doc.FindImage("beach.jpg")}, nullptr).trashed.size(), 1u);
    ASSERT_TRUE(doc.Undo());
    // Looked up again after the undo, and not through a pointer taken before the picture went to
    // the trash.
    ASSERT_NE(doc.FindImage("beach.jpg"), nullptr);
    EXPECT_EQ(doc.FindImage("beach.jpg")->GetTags(), tags);
    // Saved before the file came back, as its description is.
    CVelDoc saved;
    saved.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(saved.LoadCatalogue(dir.File("pictures.xml")));
    // The test does not call DoSave after setting the tags, so they reached the file through the
    // trashing and its undo.
    EXPECT_EQ(saved.FindImage("beach.jpg")->GetTags(), tags);
    EXPECT_TRUE(prompt.Texts().empty());
}

} // namespace
