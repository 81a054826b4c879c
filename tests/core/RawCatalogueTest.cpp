// Camera RAW files in a catalogue: listed beside the camera's JPEG of the same name with names,
// words and thumbnails of their own, shown from their previews, never written into (their
// captions and turns go to the XMP sidecar, which other programs read), and a bad or cut RAW
// gets no thumbnail.
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "framework/Failures.h"
#include "pictures/imaging/Image.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/metadata/PictureTagsMetadata.h"
#include "pictures/raw/RawFacts.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RawFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the path of a thumbnail: "IMG_1234" with kind "100" gives THUMB100/IMG_1234_THUMB100.jpg.
// The stored name is the one the catalogue uses, which can include the extension.
std::string Thumb(const TempDir& dir, const std::string& storedName, const char* kind = "100") {
    return dir.File(std::string("THUMB") + kind + "/" + storedName + "_THUMB" + kind + ".jpg");
}

// Gives the colours in the order top left, top right, bottom left, bottom right, so an upright
// fixture reads RGBW. Without pixels the result is empty and matches none of the expected corners.
std::string ShownCorners(const std::string& path) {
    const auto image = Image::FromFile(path);
    const RgbImage* pixels = image->GetPixels(image->GetWidth(), image->GetHeight());
    return pixels ? fixtures::CornerColours(*pixels) : std::string();
}

// An absent tag gives an empty string. Tests that must tell an absent tag from an empty one ask
// ExiftoolTags directly.
std::string SidecarOrientation(const std::string& sidecar) {
    return fixtures::ExiftoolTags(sidecar).Get("XMP-tiff:Orientation").value_or("");
}

// Both files share the base name IMG_1234, so thumbnails and words must be stored under different
// names or one file would overwrite the other's.
TEST(RawCatalogue, ARawBesideItsJpegKeepsItsOwnThumbnailsAndWords) {
    // With the pair shown as one item switched off (CompanionTest has it on).
    TempDir dir;
    fixtures::WriteJpeg(dir.File("IMG_1234.JPG"), 64, 48);
    // Kept so that the file can be compared byte for byte after the words are written out.
    const Bytes raw = fixtures::MakeDng();
    fixtures::WriteFile(dir.File("IMG_1234.DNG"), raw);
    const auto updated = RunVelcat({"--separate-raw", "update", dir.Path()});
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();

    // The JPEG keeps the base name; the RAW, ranked after it, takes its whole file name.
    const auto jpegThumbnail =
        decodecheck::DecodeJpegWhole(fixtures::ReadFile(Thumb(dir, "IMG_1234")));
    const auto rawThumbnail =
        decodecheck::DecodeJpegWhole(fixtures::ReadFile(Thumb(dir, "IMG_1234.DNG", "400")));
    ASSERT_TRUE(jpegThumbnail);
    ASSERT_TRUE(rawThumbnail);
    // The fixture's four to three shape gives 400 by 300, and the corners show that this thumbnail
    // was made from the RAW.
    EXPECT_EQ(rawThumbnail->width, 400);
    EXPECT_EQ(rawThumbnail->height, 300);
    EXPECT_EQ(fixtures::CornerColours(*rawThumbnail), "RGBW");

    // Pictures are addressed by their stored name, so the JPEG goes without its extension and the
    // RAW with it.
    ASSERT_TRUE(
        RunVelcat({"--separate-raw", "describe", dir.Path(), "IMG_1234", "the camera's JPEG"})
            .Succeeded());
    ASSERT_TRUE(RunVelcat({"--separate-raw", "describe", dir.Path(), "IMG_1234.DNG", "the RAW"})
                    .Succeeded());
    const auto listed = RunVelcat({"--separate-raw", "list", dir.Path()});
    // The list gives the file name, a tab and the words, which shows that each description reached
    // its own file.
    EXPECT_NE(listed.output.find("IMG_1234.JPG\tthe camera's JPEG"), std::string::npos)
        << listed.output;
    EXPECT_NE(listed.output.find("IMG_1234.DNG\tthe RAW"), std::string::npos) << listed.output;

    // Written out, the RAW's words go beside it, where darktable and digiKam read them.
    const auto embedded = RunVelcat({"--separate-raw", "embed", dir.Path()});
    ASSERT_TRUE(embedded.Succeeded()) << embedded.Describe();
    // The words are in the sidecar only; the RAW must not differ by a single byte.
    EXPECT_EQ(fixtures::ReadFile(dir.File("IMG_1234.DNG")), raw);
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("IMG_1234.DNG.xmp")).Get("XMP-dc:Description"),
              "the RAW");
}

// A catalogue of one RAW.
struct RawAlbum {
    // The members are set up before this body runs, in the order they are declared: path needs
    // dir, and sidecar needs path. Keep that order. The file is written before the picture is
    // added, and the tests expect a thumbnail from then on.
    RawAlbum() {
        doc.SetDirectory(dir.Path());
        fixtures::WriteFile(path, original);
        doc.AddPicture(std::make_unique<CPicture>(path, std::string("a raw")));
    }
    // Declared first, so it is destroyed last, after the document that works in it.
    TempDir dir;
    // The name says NEF while the bytes are a DNG; the tests rely on it being read as a RAW all
    // the same.
    std::string path = dir.File("DSC_0042.NEF");
    std::string sidecar = path + ".xmp";
    Bytes original = fixtures::MakeDng();
    CVelDoc doc;
};

TEST(RawCatalogue, ATurnGoesIntoTheSidecarAndUndoTakesItBack) {
    RecordingPrompt prompt;
    RawAlbum album;
    CPicture* picture = album.doc.FindPicture("DSC_0042");
    ASSERT_NE(picture, nullptr);
    // The bytes are kept to compare with the thumbnail after both turns have been undone.
    const auto thumbnail = fixtures::ReadFile(picture->GetThumbFullPath(CPicture::kThumb100));
    ASSERT_FALSE(thumbnail.empty());

    ASSERT_TRUE(album.doc.TransformPicture(picture, Transformation::Rotate90));
    EXPECT_EQ(fixtures::ReadFile(album.path), album.original);
    EXPECT_EQ(SidecarOrientation(album.sidecar), "Rotate 90 CW");
    // A clockwise quarter moves the bottom left corner to the top left: RG over BW becomes BR over
    // WG. The RAW is unchanged, so this turn can come only from the sidecar.
    EXPECT_EQ(ShownCorners(album.path), "BRWG");
    const auto turned = decodecheck::DecodeJpegWhole(
        fixtures::ReadFile(picture->GetThumbFullPath(CPicture::kThumb400)));
    ASSERT_TRUE(turned);
    // The turned thumbnail keeps its width of 400, and three to four makes the height 400 * 4 / 3
    // = 533, rounded down.
    EXPECT_EQ(turned->height, 533);
    EXPECT_EQ(fixtures::CornerColours(*turned), "BRWG");

    // A second turn starts from the first.
    ASSERT_TRUE(album.doc.TransformPicture(picture, Transformation::Rotate90));
    // The turns add up, 90 + 90 = 180, and each is a step of its own in the undo history, so the
    // first undo goes back to 90 and not to upright.
    EXPECT_EQ(SidecarOrientation(album.sidecar), "Rotate 180");
    ASSERT_TRUE(album.doc.Undo());
    EXPECT_EQ(SidecarOrientation(album.sidecar), "Rotate 90 CW");

    // The sidecar the turn made goes with its undo; the thumbnails are as before.
    ASSERT_TRUE(album.doc.Undo());
    EXPECT_FALSE(fixtures::Exists(album.sidecar));
    EXPECT_EQ(ShownCorners(album.path), "RGBW");
    EXPECT_EQ(fixtures::ReadFile(picture->GetThumbFullPath(CPicture::kThumb100)), thumbnail);

    // Two turns were undone and one is redone, so the sidecar is made again with the first quarter
    // only.
    ASSERT_TRUE(album.doc.Redo());
    EXPECT_EQ(SidecarOrientation(album.sidecar), "Rotate 90 CW");
    EXPECT_EQ(fixtures::ReadFile(album.path), album.original);
    // GoogleTest evaluates the streamed text only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

// Here the sidecar is there before the turn. Undo must then take out the orientation and leave the
// file with its words, where the test above expects the whole file to go.
TEST(RawCatalogue, ATurnKeepsTheSidecarsWordsAndItsUndoOnlyTheTag) {
    RecordingPrompt prompt;
    RawAlbum album;
    fixtures::WriteXmpSidecar(album.sidecar, "kept");
    CPicture* picture = album.doc.FindPicture("DSC_0042");
    ASSERT_TRUE(album.doc.TransformPicture(picture, Transformation::FlipX));
    EXPECT_EQ(SidecarOrientation(album.sidecar), "Mirror horizontal");
    EXPECT_EQ(PictureMetadata::ReadSidecar(album.sidecar), "kept");
    ASSERT_TRUE(album.doc.Undo());
    // Empty means the tag is gone, not that it was set back to upright.
    EXPECT_EQ(SidecarOrientation(album.sidecar), "");
    EXPECT_EQ(PictureMetadata::ReadSidecar(album.sidecar), "kept");
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

// A read-only RAW was frozen as it is: its turn is refused as any read-only picture's, and no
// sidecar is written.
TEST(RawCatalogue, AReadOnlyRawIsNotTurned) {
    RecordingPrompt prompt;
    RawAlbum album;
    ::chmod(album.path.c_str(), 0444);
    CPicture* picture = album.doc.FindPicture("DSC_0042");
    EXPECT_FALSE(album.doc.TransformPicture(picture, Transformation::Rotate90));
    EXPECT_FALSE(fixtures::Exists(album.sidecar));
    // The refusal is reported exactly once, with the full path and the reason.
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Could not rotate file: " + album.path +
                                                       "\n\nFile is read-only."});
}

// The turn and the words of a RAW live beside it: a rename takes them along, and its undo back.
TEST(RawCatalogue, ARenameTakesTheSidecarAlong) {
    RecordingPrompt prompt;
    RawAlbum album;
    CPicture* picture = album.doc.FindPicture("DSC_0042");
    ASSERT_TRUE(album.doc.TransformPicture(picture, Transformation::Rotate180));
    Failures failures;
    // The new name is given without an extension; the RAW keeps .NEF and its sidecar becomes
    // harbour.NEF.xmp.
    ASSERT_TRUE(picture->Rename("harbour", failures));
    EXPECT_FALSE(fixtures::Exists(album.sidecar));
    EXPECT_EQ(SidecarOrientation(album.dir.File("harbour.NEF.xmp")), "Rotate 180");
    // The corners of a half turn show that the sidecar is found under the new name, not merely
    // moved there.
    EXPECT_EQ(ShownCorners(album.dir.File("harbour.NEF")), "WBGR");
    // The way back is a second rename, which must bring the sidecar along just as the first did.
    ASSERT_TRUE(picture->Rename("DSC_0042", failures));
    EXPECT_TRUE(failures.IsEmpty()) << failures.Texts().front();
    EXPECT_EQ(SidecarOrientation(album.sidecar), "Rotate 180");
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

// A RAW's rating lives in the same sidecar as its turn: each keeps the other, and the RAW stays
// as it was.
TEST(RawCatalogue, ItsRatingAndItsTurnShareTheSidecar) {
    RecordingPrompt prompt;
    RawAlbum album;
    const std::string path = album.path;
    // The rating is written first, so the sidecar exists when the turn comes and the turn has to
    // add to it.
    PictureTags tags;
    tags.rating = 4;
    ASSERT_EQ(PictureTagsMetadata::WriteTags(path, tags).outcome,
              PictureMetadata::Outcome::Written);
    CPicture* picture = album.doc.FindPicture("DSC_0042");
    ASSERT_TRUE(album.doc.TransformPicture(picture, Transformation::Rotate270));
    const fixtures::ExiftoolTags turned(album.sidecar);
    EXPECT_EQ(turned.Get("XMP-xmp:Rating"), "4");
    EXPECT_EQ(turned.Get("XMP-tiff:Orientation"), "Rotate 270 CW");
    ASSERT_TRUE(album.doc.Undo());
    // The tags are read anew after the undo: the orientation is gone altogether, while the rating,
    // which was not part of the turn, is still 4.
    const fixtures::ExiftoolTags back(album.sidecar);
    EXPECT_EQ(back.Get("XMP-xmp:Rating"), "4");
    EXPECT_EQ(back.Get("XMP-tiff:Orientation"), std::nullopt);
    EXPECT_EQ(fixtures::ReadFile(path), album.original);
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

// Lightroom keeps its sidecar under the base name; Vel's own, beside the whole name, comes first.
TEST(RawCatalogue, TheOrientationOfEitherSidecarIsHonoured) {
    TempDir dir;
    const std::string path = dir.File("IMG_7.CR2");
    fixtures::WriteFile(path, fixtures::MakeDng());
    fixtures::WriteFile(dir.File("IMG_7.xmp"),
                        std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                    "<rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
                                    "tiff:Orientation=\"3\"/></rdf:RDF></x:xmpmeta>"));
    // Orientation 3 is a half turn, and at this point only the base name's sidecar exists.
    EXPECT_EQ(ShownCorners(path), "WBGR");
    fixtures::WriteFile(path + ".xmp",
                        std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                    "<rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
                                    "tiff:Orientation=\"8\"/></rdf:RDF></x:xmpmeta>"));
    // Orientation 8 is a quarter turn anticlockwise. Both sidecars are present now; had their
    // turns been added together, the corners would read BRWG, so this shows that one replaces the
    // other.
    EXPECT_EQ(ShownCorners(path), "GWRB");
}

TEST(RawCatalogue, ImageInformationShowsTheCameraAndTheRawsSize) {
    TempDir dir;
    fixtures::DngOptions options;
    // Orientation 6 swaps the sides, so the sensor's 64 by 48 is reported as 48 x 64, the way the
    // picture is shown.
    options.orientation = 6;
    fixtures::WriteFile(dir.File("known.dng"), fixtures::MakeDng(options));
    const auto known = PictureMetadata::ReadCameraRecord(dir.File("known.dng"));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->camera, "Vel Fixture Camera");
    EXPECT_EQ(known->rawSize, "48 x 64");
    EXPECT_EQ(known->rawNote, "");

    // Without its colour matrix the same fixture counts as a camera LibRaw does not know, and the
    // note says so. A known camera leaves the note empty.
    options.colorMatrix = false;
    fixtures::WriteFile(dir.File("unknown.dng"), fixtures::MakeDng(options));
    const auto unknown = PictureMetadata::ReadCameraRecord(dir.File("unknown.dng"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->rawNote, RawFacts::kUnknownCamera);
}

// The bytes come from a function, so they are made when the row's test runs and not while the
// table is set up.
struct BadRaw {
    const char* name;
    Bytes (*make)();
};

// Keeps the first part of the fixture, rounded down to whole bytes. The share must lie between 0
// and 1, since a larger one would lengthen the file with zeros.
Bytes CutAt(double share) {
    Bytes bytes = fixtures::MakeDng();
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * share));
    return bytes;
}

// The shares go with the order in which MakeDng lays out its parts: the first IFD near the start,
// the preview at the end. If that layout changes, check that each cut still falls where its row's
// name says.
const BadRaw kBadRaws[] = {
    {"Empty", [] { return Bytes{}; }},
    {"TiffHeaderOnly", [] { return Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}; }},
    {"CutInTheFirstIfd", [] { return CutAt(0.02); }},
    {"CutInTheSensorData", [] { return CutAt(0.5); }},
    {"CutInThePreview", [] { return CutAt(0.97); }},
    {"FujifilmHeaderOnly",
     [] {
         return Bytes{'F', 'U', 'J', 'I', 'F', 'I', 'L', 'M', 'C', 'C',
                      'D', '-', 'R', 'A', 'W', ' ', '0', '2', '0', '1'};
     }},
    {"Cr3TypeBoxOnly",
     [] {
         return Bytes{0, 0, 0, 24, 'f', 't', 'y', 'p', 'c', 'r', 'x', ' ',
                      0, 0, 0, 1,  'c', 'r', 'x', ' ', 'i', 's', 'o', 'm'};
     }},
};

class BadRawFiles : public testing::TestWithParam<BadRaw> {};

TEST_P(BadRawFiles, GetNoThumbnailAndNoCrash) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteFile(dir.File("bad.dng"), GetParam().make());
    // The good file shows that the scan does make thumbnails and that a bad neighbour does not
    // stop it; without it, the missing thumbnails would prove little.
    fixtures::WriteFile(dir.File("good.dng"), fixtures::MakeDng());
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    // The bad file is still listed as a picture; it only lacks thumbnails.
    ASSERT_EQ(doc.GetPictureCount(), 2);
    EXPECT_FALSE(fixtures::Exists(Thumb(dir, "bad")));
    EXPECT_FALSE(fixtures::Exists(Thumb(dir, "bad", "400")));
    EXPECT_TRUE(fixtures::Exists(Thumb(dir, "good", "400")));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadRawFiles, testing::ValuesIn(kBadRaws), RowName);

} // namespace
