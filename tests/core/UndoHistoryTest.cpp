// Edit > Undo and Redo of a catalogue, in the test process's own Trash: each kind of edit taken
// back and made again (turns compared with the original coefficients, orientation and frames),
// and the undos that can no longer apply, which say why and change nothing.
#include "CatalogueDoubles.h"
#include "JpegCoefficients.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/storage/CatalogueLock.h"
#include "pictures/files/Trash.h"
#include "pictures/gif/GifHandle.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/metadata/ExifOrientation.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;

// A catalogue of real pictures with their thumbnails: a JPEG whose blocks a turn moves, one whose
// size is no multiple of its MCU (a turn goes into the orientation tag), a GIF of two frames,
// and a camera's JPEG: shown turned by its orientation tag, with its pixel dimensions and a
// thumbnail of its own in its EXIF, as exiv2 writes them.
struct Album {
    Album() {
        doc.SetDirectory(dir.Path());
        fixtures::WriteJpeg(File("beach.jpg"), 64, 48);
        fixtures::WriteJpeg(File("edge.jpg"), 61, 45);
        fixtures::WriteGif(File("anim.gif"), 24, 16,
                           {{0, 0, 24, 16, Indices(24 * 16, 1)}, {4, 2, 10, 6, Indices(60, 5)}});
        fixtures::WriteJpeg(File("camera.jpg"), 64, 48);
        fixtures::MetadataFields camera;
        camera.exif = {{"Exif.Image.Orientation", "6"},
                       {"Exif.Photo.PixelXDimension", "64"},
                       {"Exif.Photo.PixelYDimension", "48"}};
        const auto thumbnail = fixtures::EncodeJpeg(fixtures::MakePattern(16, 12, 3));
        camera.exifThumbnail.emplace(thumbnail.begin(), thumbnail.end());
        fixtures::WriteMetadata(File("camera.jpg"), camera);
        for (const char* name : {"beach.jpg", "edge.jpg", "anim.gif", "camera.jpg"})
            doc.AddPicture(std::make_unique<CPicture>(File(name), std::string("About ") + name));
    }
    static std::vector<std::uint8_t> Indices(int count, int seed) {
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            indices[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((i * seed + i / 7) % 16);
        return indices;
    }
    std::string File(const std::string& name) const { return dir.File(name); }
    CPicture* Picture(const std::string& storedName) const { return doc.FindPicture(storedName); }

    TempDir dir;
    CVelDoc doc;
};

// Every file under the directory with its bytes, but for the catalogue's lock, which a rename
// leaves behind empty.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::string& dir) {
    return fixtures::FilesUnder(dir, CatalogueLock::kLockFileName);
}

// The APPn and COM segments of a JPEG, byte for byte, EXIF included: its orientation tag, its
// pixel dimensions and the link to its thumbnail, which a turn may change, come back with the
// undo, and a segment the turn added goes again.
std::vector<std::vector<std::uint8_t>> Markers(const std::vector<std::uint8_t>& jpeg) {
    std::vector<std::vector<std::uint8_t>> markers;
    const auto segments = JpegMarkers::Scan(jpeg);
    EXPECT_TRUE(segments);
    for (const JpegMarkers::Segment& segment :
         segments.value_or(std::vector<JpegMarkers::Segment>{})) {
        if ((segment.marker >= 0xE0 && segment.marker <= 0xEF) || segment.marker == 0xFE)
            markers.emplace_back(jpeg.begin() + static_cast<std::ptrdiff_t>(segment.start),
                                 jpeg.begin() + static_cast<std::ptrdiff_t>(segment.end));
    }
    return markers;
}

// A GIF's screen and frames as giflib decodes them: places, sizes and colour indices.
std::vector<std::vector<int>> Frames(const std::vector<std::uint8_t>& gif) {
    std::vector<std::vector<int>> frames;
    GifReader reader(gif);
    if (!reader.IsValid() || DGifSlurp(reader.Get()) != GIF_OK) {
        ADD_FAILURE() << "not a readable GIF";
        return frames;
    }
    frames.push_back({reader.Get()->SWidth, reader.Get()->SHeight});
    for (int i = 0; i < reader.Get()->ImageCount; ++i) {
        const SavedImage& image = reader.Get()->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        std::vector<int> frame{desc.Left, desc.Top, desc.Width, desc.Height};
        frame.insert(frame.end(), image.RasterBits, image.RasterBits + desc.Width * desc.Height);
        frames.push_back(std::move(frame));
    }
    return frames;
}

// What a turn must give back exactly, for the kind of file.
struct Content {
    std::optional<JpegCoefficients> coefficients;
    int orientation = 0;
    std::vector<std::vector<std::uint8_t>> markers;
    std::vector<std::vector<int>> frames;
    bool operator==(const Content&) const = default;
};

Content ContentOf(const std::string& path) {
    const std::vector<std::uint8_t> bytes = fixtures::ReadFile(path);
    Content content;
    if (path.ends_with(".gif")) {
        content.frames = Frames(bytes);
    } else {
        content.coefficients = JpegCoefficients::Read(bytes);
        EXPECT_TRUE(content.coefficients) << path;
        content.orientation = ExifOrientation::Read(bytes);
        content.markers = Markers(bytes);
    }
    return content;
}

TEST(UndoHistory, ADescriptionComesBackAndGoesAgainAndMarksTheCatalogueModified) {
    RecordingPrompt prompt;
    Album album;
    CPicture* beach = album.Picture("beach");
    EXPECT_FALSE(album.doc.GetHistory().CanUndo());
    album.doc.DescribePicture(beach, "Sand\r\nand sea");
    EXPECT_EQ(album.doc.GetHistory().GetUndoName(), "Description");
    // As if saved: the undone edit is a change to save again.
    album.doc.SetModifiedFlag(false);

    EXPECT_TRUE(album.doc.Undo());
    EXPECT_EQ(beach->GetDescription(), "About beach.jpg");
    EXPECT_TRUE(album.doc.IsModified());
    EXPECT_FALSE(album.doc.GetHistory().CanUndo());
    EXPECT_EQ(album.doc.GetHistory().GetRedoName(), "Description");

    EXPECT_TRUE(album.doc.Redo());
    EXPECT_EQ(beach->GetDescription(), "Sand\r\nand sea");
    EXPECT_FALSE(album.doc.GetHistory().CanRedo());

    // A new edit ends the way back to what was undone.
    EXPECT_TRUE(album.doc.Undo());
    album.doc.DescribePicture(beach, "Dunes");
    EXPECT_FALSE(album.doc.GetHistory().CanRedo());
    EXPECT_FALSE(album.doc.Redo());
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

TEST(UndoHistory, ARenameTakesTheOldNameBackWithItsThumbnailsAndItsDescription) {
    RecordingPrompt prompt;
    ScriptedDialogs dialogs;
    Album album;
    CPicture* beach = album.Picture("beach");
    const auto before = Snapshot(album.dir.Path());
    dialogs.m_description = "The shore";
    dialogs.m_fileName = "shore";
    ASSERT_TRUE(album.doc.EditPictureInfo(beach).IsEmpty());
    ASSERT_TRUE(fixtures::Exists(album.File("THUMB100/shore_THUMB100.jpg")));
    EXPECT_EQ(album.doc.GetHistory().GetUndoName(), "Rename");
    album.doc.SetModifiedFlag(false);

    EXPECT_TRUE(album.doc.Undo());
    EXPECT_TRUE(album.doc.IsModified());
    EXPECT_EQ(beach->GetBaseName(), "beach");
    EXPECT_EQ(beach->GetDescription(), "About beach.jpg");
    EXPECT_EQ(Snapshot(album.dir.Path()), before);

    EXPECT_TRUE(album.doc.Redo());
    EXPECT_EQ(beach->GetBaseName(), "shore");
    EXPECT_EQ(beach->GetDescription(), "The shore");
    EXPECT_TRUE(fixtures::Exists(album.File("shore.jpg")));
    EXPECT_TRUE(fixtures::Exists(album.File("THUMB400/shore_THUMB400.jpg")));
    EXPECT_FALSE(fixtures::Exists(album.File("beach.jpg")));
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

TEST(UndoHistory, DocumentPropertiesComeBack) {
    ScriptedDialogs dialogs;
    Album album;
    album.doc.SetName("Summer");
    album.doc.SetDescription("By the sea");
    dialogs.m_name = "Winter";
    dialogs.m_description = "In the snow";
    album.doc.EditProperties();
    EXPECT_EQ(album.doc.GetHistory().GetUndoName(), "Properties");
    album.doc.SetModifiedFlag(false);
    EXPECT_TRUE(album.doc.Undo());
    EXPECT_EQ(album.doc.GetName(), "Summer");
    EXPECT_EQ(album.doc.GetDescription(), "By the sea");
    EXPECT_TRUE(album.doc.IsModified());
    EXPECT_TRUE(album.doc.Redo());
    EXPECT_EQ(album.doc.GetName(), "Winter");

    // OK without a change is no edit.
    dialogs.m_name = "Winter";
    album.doc.EditProperties();
    album.doc.Undo();
    EXPECT_EQ(album.doc.GetName(), "Summer");
}

struct TurnCase {
    const char* name;
    const char* file;
    Transformation transformation;
    const char* menuName;
    // Whether the turn goes into a JPEG's blocks; when it does not (only the orientation tag
    // changes), the undo gives back the very bytes of the file.
    bool blocksMove = false;
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << c.name;
}

class TurnUndo : public testing::TestWithParam<TurnCase> {};

TEST_P(TurnUndo, TheInverseTurnGivesTheOriginalBackAndRedoTheTurnedOne) {
    const TurnCase& c = GetParam();
    RecordingPrompt prompt;
    Album album;
    const std::string file = c.file;
    const std::string path = album.File(file);
    CPicture* picture = album.Picture(file.substr(0, file.find('.')));
    ASSERT_NE(picture, nullptr);
    const Content original = ContentOf(path);
    const auto originalBytes = fixtures::ReadFile(path);
    const auto thumbnail = fixtures::ReadFile(picture->GetThumbFullPath(CPicture::kThumb100));
    const bool jpeg = original.coefficients.has_value();

    ASSERT_TRUE(album.doc.TransformPicture(picture, c.transformation));
    const Content turned = ContentOf(path);
    ASSERT_NE(turned, original) << "the turn changed nothing";
    if (jpeg) {
        ASSERT_EQ(turned.coefficients != original.coefficients, c.blocksMove);
    }
    EXPECT_EQ(album.doc.GetHistory().GetUndoName(), c.menuName);

    const auto expectOriginal = [&] {
        EXPECT_EQ(ContentOf(path), original);
        if (jpeg && !c.blocksMove) {
            EXPECT_EQ(fixtures::ReadFile(path), originalBytes);
        }
    };
    ASSERT_TRUE(album.doc.Undo());
    expectOriginal();
    // The thumbnails are made again from the picture as it is now.
    EXPECT_EQ(fixtures::ReadFile(picture->GetThumbFullPath(CPicture::kThumb100)), thumbnail);

    ASSERT_TRUE(album.doc.Redo());
    EXPECT_EQ(ContentOf(path), turned);
    ASSERT_TRUE(album.doc.Undo());
    expectOriginal();
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, TurnUndo,
    testing::Values(
        TurnCase{"JpegBlocksRotate90", "beach.jpg", Transformation::Rotate90, "Rotate", true},
        TurnCase{"JpegBlocksRotate270", "beach.jpg", Transformation::Rotate270, "Rotate", true},
        TurnCase{"JpegBlocksFlipX", "beach.jpg", Transformation::FlipX, "Flip", true},
        // The file had no EXIF: the turn adds a segment for the tag, and the undo takes it out.
        TurnCase{"JpegOrientationRotate90", "edge.jpg", Transformation::Rotate90, "Rotate"},
        TurnCase{"JpegOrientationFlipY", "edge.jpg", Transformation::FlipY, "Flip"},
        // Tagged 6, turned a half into the blocks: the blocks turn back and the tag says 6.
        TurnCase{"TaggedJpegBlocksRotate90", "camera.jpg", Transformation::Rotate90, "Rotate",
                 true},
        // A quarter turn of the blocks (6 and a mirror): the pixel dimensions swap and the
        // thumbnail is unlinked, and the undo brings both back.
        TurnCase{"TaggedJpegBlocksFlipX", "camera.jpg", Transformation::FlipX, "Flip", true},
        // Turned upright: only the tag changes, to 1.
        TurnCase{"TaggedJpegOrientationRotate270", "camera.jpg", Transformation::Rotate270,
                 "Rotate"},
        TurnCase{"GifFramesRotate90", "anim.gif", Transformation::Rotate90, "Rotate"},
        TurnCase{"GifFramesRotate180", "anim.gif", Transformation::Rotate180, "Rotate"},
        TurnCase{"GifFramesFlipX", "anim.gif", Transformation::FlipX, "Flip"}),
    [](const testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

TEST(UndoHistory, ADeleteComesBackFromTheTrashIntoItsSlotsAndRedoTrashesItAgain) {
    RecordingPrompt prompt;
    Album album;
    CPicture* beach = album.Picture("beach");
    CPicture* anim = album.Picture("anim");
    const auto before = Snapshot(album.dir.Path());
    const CVelDoc::TrashResult result = album.doc.TrashPictures({beach, anim}, nullptr);
    ASSERT_EQ(result.trashed.size(), 2u);
    EXPECT_EQ(album.doc.GetHistory().GetUndoName(), "Delete");

    ASSERT_TRUE(album.doc.Undo());
    EXPECT_EQ(Snapshot(album.dir.Path()), before);
    ASSERT_NE(album.doc.GetPicture(0), nullptr);
    ASSERT_NE(album.doc.GetPicture(2), nullptr);
    EXPECT_EQ(album.doc.GetPicture(0)->GetImageName(), "beach.jpg");
    EXPECT_EQ(album.doc.GetPicture(0)->GetDescription(), "About beach.jpg");
    EXPECT_EQ(album.doc.GetPicture(2)->GetDescription(), "About anim.gif");
    EXPECT_FALSE(Trash::FindNewest(album.File("beach.jpg")));

    ASSERT_TRUE(album.doc.Redo());
    EXPECT_EQ(album.doc.GetPicture(0), nullptr);
    EXPECT_EQ(album.doc.GetPicture(2), nullptr);
    EXPECT_TRUE(Trash::FindNewest(album.File("beach.jpg")));
    EXPECT_TRUE(Trash::FindNewest(album.File("anim.gif")));

    // The second trip to the Trash is the one the next undo brings back.
    ASSERT_TRUE(album.doc.Undo());
    EXPECT_EQ(Snapshot(album.dir.Path()), before);
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

// An edit, then what another program (or the user, elsewhere) did since, and the reason an undo
// must give for refusing.
struct RefusedCase {
    const char* name;
    std::function<void(Album&)> edit;
    std::function<void(Album&)> since;
    std::string message; // DIR stands for the catalogue directory
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedUndo : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedUndo, SaysWhyAndChangesNothing) {
    const RefusedCase& c = GetParam();
    RecordingPrompt prompt;
    Album album;
    c.edit(album);
    c.since(album);
    const auto before = Snapshot(album.dir.Path());
    const std::string undoName = album.doc.GetHistory().GetUndoName();
    std::vector<std::string> descriptions;
    for (int slot = 0; slot < album.doc.GetPictureCount(); ++slot) {
        const CPicture* picture = album.doc.GetPicture(slot);
        descriptions.push_back(picture ? picture->GetImageName() + picture->GetDescription() : "");
    }
    prompt.Clear();

    EXPECT_FALSE(album.doc.Undo());
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{fixtures::WithDirectory(c.message, album.dir.Path())});
    EXPECT_EQ(Snapshot(album.dir.Path()), before);
    for (int slot = 0; slot < album.doc.GetPictureCount(); ++slot) {
        const CPicture* picture = album.doc.GetPicture(slot);
        EXPECT_EQ(picture ? picture->GetImageName() + picture->GetDescription() : "",
                  descriptions[static_cast<std::size_t>(slot)]);
    }
    // The edit waits for the obstacle to go.
    EXPECT_EQ(album.doc.GetHistory().GetUndoName(), undoName);
}

void TurnBeach(Album& album) {
    ASSERT_TRUE(album.doc.TransformPicture(album.Picture("beach"), Transformation::Rotate90));
}

void TrashBeach(Album& album) {
    ASSERT_EQ(album.doc.TrashPictures({album.Picture("beach")}, nullptr).trashed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    CanNoLongerApply, RefusedUndo,
    testing::Values(
        RefusedCase{
            "TurnedFileChangedByAnotherProgram", TurnBeach,
            [](Album& album) { fixtures::WriteJpeg(album.File("beach.jpg"), 40, 40); },
            "Could not undo Rotate: DIR/beach.jpg\n\nThe file was changed by another program "
            "since."},
        RefusedCase{"TurnedFileRemoved", TurnBeach,
                    [](Album& album) { fs::remove(album.File("beach.jpg")); },
                    "Could not undo Rotate: DIR/beach.jpg\n\nFile not found."},
        RefusedCase{
            "OldNameTaken",
            [](Album& album) {
                ScriptedDialogs renaming;
                renaming.m_description = "About beach.jpg";
                renaming.m_fileName = "shore";
                ASSERT_TRUE(album.doc.EditPictureInfo(album.Picture("beach")).IsEmpty());
            },
            [](Album& album) { fixtures::WriteJpeg(album.File("beach.jpg"), 40, 40); },
            "Could not rename file 'DIR/shore.jpg' to 'DIR/beach.jpg'\n\nFile exists already."},
        RefusedCase{"TrashEntryGone", TrashBeach,
                    [](Album& album) {
                        const auto entry = Trash::FindNewest(album.File("beach.jpg"));
                        ASSERT_TRUE(entry);
                        fs::remove(entry->trashedFile);
                    },
                    "Could not undo Delete: DIR/beach.jpg\n\nThe file is no longer in the Trash."},
        RefusedCase{"TrashedPicturesPlaceTaken", TrashBeach,
                    [](Album& album) { fixtures::WriteJpeg(album.File("beach.jpg"), 40, 40); },
                    "Could not undo Delete: DIR/beach.jpg\n\nFile exists already."},
        RefusedCase{"PictureDeletedForGood",
                    [](Album& album) { album.doc.DescribePicture(album.Picture("beach"), "Sand"); },
                    [](Album& album) { album.doc.DeletePicture(album.Picture("beach"), nullptr); },
                    "Could not undo Description: DIR/beach.jpg\n\nThe picture is no longer in the "
                    "catalogue."}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

} // namespace
