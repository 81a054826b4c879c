// Pictures that share a base name (a.jpg and a.gif, a.JPG and a.jpg) keep their own words and
// their own thumbnails; a picture whose base name is its own keeps the names it always had.
#include "catalogue/SharedBaseNames.h"
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

struct Order {
    const char* name;
    std::string first;
    std::string second;
};

void PrintTo(const Order& order, std::ostream* out) {
    *out << order.name;
}

// Base name and extension, split at the last dot as a picture splits its file name.
std::pair<std::string, std::string> Split(const std::string& fileName) {
    const auto dot = fileName.find_last_of('.');
    return {fileName.substr(0, dot), fileName.substr(dot)};
}

class SharedBaseNameOrder : public testing::TestWithParam<Order> {};

TEST_P(SharedBaseNameOrder, FirstComesFirstAndNotTheOtherWay) {
    const auto [firstBase, firstExtension] = Split(GetParam().first);
    const auto [secondBase, secondExtension] = Split(GetParam().second);
    EXPECT_TRUE(
        SharedBaseNames::ComesFirst(firstBase, firstExtension, secondBase, secondExtension));
    EXPECT_FALSE(
        SharedBaseNames::ComesFirst(secondBase, secondExtension, firstBase, firstExtension));
}

const Order kOrders[] = {
    {"JpegBeforeGif", "a.jpg", "a.gif"},
    {"UpperCaseJpegBeforeGif", "a.JPG", "a.gif"},
    {"LowerCaseJpegBeforeUpperCaseGif", "a.jpg", "a.GIF"},
    {"SameTypeByTheBytesOfTheName", "a.JPG", "a.jpg"},
    {"MixedCaseByTheBytes", "a.Jpg", "a.jPG"},
    {"GifsByTheBytes", "a.GIF", "a.gif"},
    {"JpgBeforeTheOtherJpegEndings", "a.jpg", "a.JPEG"},
    {"JpegBeforeJpe", "a.jpeg", "a.JPE"},
    {"JpeBeforeJfif", "a.jpe", "a.jfif"},
    {"EveryJpegEndingBeforeGif", "a.jfif", "a.gif"},
    {"GifBeforePng", "a.gif", "a.png"},
    {"PngBeforeWebP", "a.PNG", "a.webp"},
    {"WebPBeforeHeic", "a.webp", "a.HEIC"},
    {"HeicBeforeHeif", "a.heic", "a.heif"},
    {"HeifBeforeHif", "a.HEIF", "a.hif"},
    {"HifBeforeAvif", "a.hif", "a.avif"},
    {"AvifBeforeJpegXl", "a.avif", "a.jxl"},
    {"TheCamerasJpegBeforeItsRaw", "IMG_1234.JPG", "IMG_1234.CR3"},
    {"JpegXlBeforeRaws", "a.jxl", "a.CR2"},
    {"RawsInTheirListsOrder", "a.nef", "a.DNG"},
    {"RawsBeforeOthers", "a.rwl", "a.tif"},
    {"KnownTypesBeforeOthers", "a.jxl", "a.tif"},
};

INSTANTIATE_TEST_SUITE_P(Rule, SharedBaseNameOrder, testing::ValuesIn(kOrders), RowName);

// velcat list's lines in byte order: pictures of one base name come in the directory's order.
std::string ListSorted(const std::string& dir) {
    const auto listed = RunVelcat({"list", dir});
    std::vector<std::string> lines;
    std::istringstream in(listed.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line + "\n");
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += line;
    return out;
}

std::string Thumb(const TempDir& dir, const std::string& storedName) {
    return dir.File("THUMB100/" + storedName + "_THUMB100.jpg");
}

TEST(SharedBaseNames, EachPictureGetsItsOwnNamesWhateverTheDirectoryOrder) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteSimpleGif(dir.File("a.gif"), 40, 30);
    fixtures::WriteJpeg(dir.File("a.jpg"), 64, 48);
    fixtures::WriteJpeg(dir.File("a.JPG"), 48, 64);
    fixtures::WriteSimpleGif(dir.File("b.gif"), 30, 40);
    fixtures::WriteJpeg(dir.File("c.jpg"), 32, 32);
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    const struct {
        const char* imageName;
        const char* storedName;
    } expected[] = {
        {"a.JPG", "a"}, {"a.jpg", "a.jpg"}, {"a.gif", "a.gif"}, {"b.gif", "b"}, {"c.jpg", "c"}};
    for (const auto& e : expected) {
        const CPicture* picture = doc.FindPicture(e.storedName);
        ASSERT_TRUE(picture) << e.storedName;
        EXPECT_EQ(picture->GetImageName(), e.imageName);
        EXPECT_EQ(picture->GetThumb100Path(),
                  std::string("THUMB100\\") + e.storedName + "_THUMB100.jpg");
        EXPECT_TRUE(fixtures::Exists(Thumb(dir, e.storedName))) << e.storedName;
    }
    // Three pictures, three different thumbnails.
    EXPECT_NE(fixtures::ReadFile(Thumb(dir, "a")), fixtures::ReadFile(Thumb(dir, "a.jpg")));
    EXPECT_NE(fixtures::ReadFile(Thumb(dir, "a.jpg")), fixtures::ReadFile(Thumb(dir, "a.gif")));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

TEST(SharedBaseNames, VelcatDescribesEachOnItsOwnAndAGifAddedLaterKeepsItsWords) {
    TempDir dir;
    fixtures::WriteSimpleGif(dir.File("a.gif"), 40, 30);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "a", "the animation"}).Succeeded());
    const auto gifThumbnail = fixtures::ReadFile(Thumb(dir, "a"));

    // a.jpg arrives and comes first: a.gif is now stored as a.gif, and its words stay with it.
    fixtures::WriteJpeg(dir.File("a.jpg"), 64, 48);
    const auto updated = RunVelcat({"update", dir.Path()});
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();
    const auto described = RunVelcat({"describe", dir.Path(), "a", "the photograph"});
    ASSERT_TRUE(described.Succeeded()) << described.Describe();
    EXPECT_EQ(ListSorted(dir.Path()), "a.gif\tthe animation\n"
                                      "a.jpg\tthe photograph\n");
    EXPECT_TRUE(RunVelcat({"describe", dir.Path(), "a.gif", "moving"}).Succeeded());
    EXPECT_EQ(ListSorted(dir.Path()), "a.gif\tmoving\n"
                                      "a.jpg\tthe photograph\n");
    const std::string xml = fixtures::ReadText(dir.File("pictures.xml"));
    EXPECT_NE(xml.find("<FileName>a.gif</FileName>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Thumb400>THUMB400\\a.gif_THUMB400.jpg</Thumb400>"), std::string::npos);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a.gif")), gifThumbnail);
    EXPECT_NE(fixtures::ReadFile(Thumb(dir, "a")), gifThumbnail);
}

struct OldEntries {
    const char* name;
    std::vector<std::string> files;
    std::string xml;
    // Stored name and the description read for it.
    std::vector<std::pair<std::string, std::string>> read;
};

void PrintTo(const OldEntries& entries, std::ostream* out) {
    *out << entries.name;
}

std::string PictureEntry(const std::string& fileName, const std::string& description,
                         const std::string& imageName) {
    return "<Picture><FileName>" + fileName + "</FileName><Description>" + description +
           "</Description><ImageName>" + imageName + "</ImageName></Picture>";
}

class SharedBaseNameEntries : public testing::TestWithParam<OldEntries> {};

TEST_P(SharedBaseNameEntries, AreReadByImageNameFirst) {
    TempDir dir;
    RecordingPrompt prompt;
    for (const std::string& file : GetParam().files)
        fixtures::WriteFile(dir.File(file), std::string("x"));
    fixtures::WriteFile(dir.File("pictures.xml"), "<Pictures>" + GetParam().xml + "</Pictures>");
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.LoadCatalogue(dir.File("pictures.xml")));
    for (const auto& [storedName, description] : GetParam().read) {
        ASSERT_NE(doc.FindPicture(storedName), nullptr) << storedName;
        EXPECT_EQ(doc.FindPicture(storedName)->GetDescription(), description) << storedName;
    }
}

INSTANTIATE_TEST_SUITE_P(Read, SharedBaseNameEntries,
                         testing::Values(
                             // An old catalogue with one FileName for both.
                             OldEntries{"OneFileNameForBoth",
                                        {"a.jpg", "a.gif"},
                                        PictureEntry("a", "gif words", "a.gif") +
                                            PictureEntry("a", "jpeg words", "a.jpg"),
                                        {{"a", "jpeg words"}, {"a.gif", "gif words"}}},
                             // a.jpg renamed away while a.gif stays: a.gif, alone now, is stored as
                             // "a" again, and the entry a.jpg left behind (FileName "a") must not
                             // give its words to a.gif, which has its own entry.
                             OldEntries{"AnEntryLeftBehindByARename",
                                        {"a.gif"},
                                        PictureEntry("a.gif", "gif words", "a.gif") +
                                            PictureEntry("a", "jpeg words", "a.jpg"),
                                        {{"a", "gif words"}}}),
                         [](const testing::TestParamInfo<OldEntries>& info) {
                             return info.param.name;
                         });

// A rename into a base name another picture has, and out again: the thumbnails of both pictures
// move with their stored names, and every description stays with its picture.
TEST(SharedBaseNames, RenameIntoAndOutOfASharedBaseNameMovesTheOthersThumbnails) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("photo.jpg"), 64, 48);
    fixtures::WriteSimpleGif(dir.File("b.gif"), 40, 30);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "photo", "a photograph"}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "b", "an animation"}).Succeeded());
    const auto photoThumbnail = fixtures::ReadFile(Thumb(dir, "photo"));
    const auto gifThumbnail = fixtures::ReadFile(Thumb(dir, "b"));

    const auto into = RunVelcat({"rename", dir.File("photo.jpg"), "b"});
    ASSERT_TRUE(into.Succeeded()) << into.Describe();
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "b")), photoThumbnail);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "b.gif")), gifThumbnail);
    EXPECT_FALSE(fixtures::Exists(Thumb(dir, "photo")));
    EXPECT_EQ(ListSorted(dir.Path()), "b.gif\tan animation\n"
                                      "b.jpg\ta photograph\n");

    const auto out = RunVelcat({"rename", dir.File("b.jpg"), "c"});
    ASSERT_TRUE(out.Succeeded()) << out.Describe();
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "c")), photoThumbnail);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "b")), gifThumbnail);
    EXPECT_FALSE(fixtures::Exists(Thumb(dir, "b.gif")));
    EXPECT_EQ(ListSorted(dir.Path()), "b.gif\tan animation\n"
                                      "c.jpg\ta photograph\n");
    const auto updated = RunVelcat({"update", dir.Path()});
    EXPECT_TRUE(updated.Succeeded()) << updated.Describe();
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "b")), gifThumbnail);
}

// A phone's photo saved as IMG_1234.HEIC beside the camera's IMG_1234.JPG and an edit as PNG,
// catalogued and described: "a" (the JPEG) "camera", "a.png" "edit", "a.heic" "phone".
void MakeCameraEditAndPhone(const TempDir& dir) {
    fixtures::WriteJpeg(dir.File("a.JPG"), 64, 48);
    fixtures::WriteFile(dir.File("a.png"),
                        fixtures::EncodePng(fixtures::QuartersWithAlpha(40, 30)));
    fixtures::WriteFile(dir.File("a.heic"),
                        fixtures::EncodeHeif(fixtures::QuartersWithAlpha(48, 48), {}));
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    for (const auto& [name, words] :
         {std::pair{"a", "camera"}, {"a.png", "edit"}, {"a.heic", "phone"}})
        ASSERT_TRUE(RunVelcat({"describe", dir.Path(), name, words}).Succeeded()) << name;
}

// The camera's JPEG, an edit as PNG and the phone's HEIC of one base name: JPEG first, then PNG,
// then HEIC, whatever the case of the endings; a rename out of the shared base name and back, and
// a turn, keep every picture's words and thumbnails its own.
TEST(SharedBaseNames, AJpegAPngAndAHeicOfOneNameEachKeepTheirOwn) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(MakeCameraEditAndPhone(dir));
    const auto jpegThumbnail = fixtures::ReadFile(Thumb(dir, "a"));
    const auto pngThumbnail = fixtures::ReadFile(Thumb(dir, "a.png"));
    const auto heicThumbnail = fixtures::ReadFile(Thumb(dir, "a.heic"));
    EXPECT_NE(jpegThumbnail, pngThumbnail);
    EXPECT_NE(pngThumbnail, heicThumbnail);
    const std::string all = "a.JPG\tcamera\na.heic\tphone\na.png\tedit\n";
    EXPECT_EQ(ListSorted(dir.Path()), all);

    // Out of the shared name: the PNG comes first of the two left and takes the base name.
    ASSERT_TRUE(RunVelcat({"rename", dir.File("a.JPG"), "z"}).Succeeded());
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a")), pngThumbnail);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a.heic")), heicThumbnail);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "z")), jpegThumbnail);
    EXPECT_EQ(ListSorted(dir.Path()), "a.heic\tphone\na.png\tedit\nz.JPG\tcamera\n");

    // And back into it: every name as it was.
    ASSERT_TRUE(RunVelcat({"rename", dir.File("z.JPG"), "a"}).Succeeded());
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a")), jpegThumbnail);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a.png")), pngThumbnail);
    EXPECT_EQ(ListSorted(dir.Path()), all);

    // A turn of the PNG rewrites its own thumbnails, under its own names.
    ASSERT_TRUE(RunVelcat({"rotate", dir.File("a.png"), "90"}).Succeeded());
    EXPECT_NE(fixtures::ReadFile(Thumb(dir, "a.png")), pngThumbnail);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a")), jpegThumbnail);
    EXPECT_EQ(ListSorted(dir.Path()), all);
}

// A delete, to the Trash or for good, takes the picture out of the shared base name: the next of
// the others takes it with its own words and thumbnails, a later one keeps its whole file name,
// and a restore gives every name back as it was.
TEST(SharedBaseNames, DeletingAndRestoringOneOfThreeLeavesTheOthersTheirOwn) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(MakeCameraEditAndPhone(dir));
    const auto pngThumbnail = fixtures::ReadFile(Thumb(dir, "a.png"));
    const auto heicThumbnail = fixtures::ReadFile(Thumb(dir, "a.heic"));
    const std::string all = "a.JPG\tcamera\na.heic\tphone\na.png\tedit\n";

    // The first goes: the PNG takes the base name, the HEIC stays under its whole name.
    const auto first = RunVelcat({"delete", dir.File("a.JPG")});
    ASSERT_TRUE(first.Succeeded()) << first.Describe();
    EXPECT_EQ(ListSorted(dir.Path()), "a.heic\tphone\na.png\tedit\n");
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a")), pngThumbnail);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a.heic")), heicThumbnail);
    EXPECT_FALSE(fixtures::Exists(Thumb(dir, "a.png")));
    const std::string xml = fixtures::ReadText(dir.File("pictures.xml"));
    EXPECT_NE(xml.find("<FileName>a</FileName>\n\t\t<Description>edit</Description>"),
              std::string::npos)
        << xml;

    const auto back = RunVelcat({"restore", dir.File("a.JPG")});
    ASSERT_TRUE(back.Succeeded()) << back.Describe();
    EXPECT_EQ(ListSorted(dir.Path()), all);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a.png")), pngThumbnail);
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a.heic")), heicThumbnail);

    // One between the others goes: the JPEG keeps the base name, the HEIC its whole name.
    const auto middle = RunVelcat({"delete", dir.File("a.png")});
    ASSERT_TRUE(middle.Succeeded()) << middle.Describe();
    EXPECT_EQ(ListSorted(dir.Path()), "a.JPG\tcamera\na.heic\tphone\n");
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a.heic")), heicThumbnail);
    EXPECT_FALSE(fixtures::Exists(Thumb(dir, "a.png")));
    EXPECT_NE(fixtures::ReadFile(Thumb(dir, "a")), heicThumbnail);

    // A delete for good does the same: the HEIC, alone now, takes the base name.
    const auto permanent = RunVelcat({"delete", "--permanent", dir.File("a.JPG")});
    ASSERT_TRUE(permanent.Succeeded()) << permanent.Describe();
    EXPECT_EQ(ListSorted(dir.Path()), "a.heic\tphone\n");
    EXPECT_EQ(fixtures::ReadFile(Thumb(dir, "a")), heicThumbnail);
    EXPECT_FALSE(fixtures::Exists(Thumb(dir, "a.heic")));
}

} // namespace
