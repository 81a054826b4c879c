#include "catalogue/CVelDoc.h"
#include "framework/CView.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "support/ThumbnailFixtures.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Does nothing with either call; the tests themselves decide when thumbnail work must be complete,
// by calling FinishThumbnails().
class QuietCompanion : public ICatalogueCompanion {
public:
    void OnScanStarting(const std::string&) override {}
    void OnThumbnailWork() override {}
};

// Counts the hints a view of the catalogue hears.
class HintCounter : public CView {
public:
    void OnUpdate(CView*, const DocumentEvent& event) override { ++heard[event.GetHint()]; }
    std::map<CatalogueHint, int> heard;
};

// A catalogue of a.jpg, b.jpg and c.jpg made in the background, every thumbnail made.
struct FollowedCatalogue {
    FollowedCatalogue() {
        for (const char* name : {"a", "b", "c"})
            fixtures::WriteJpeg(dir.File(std::string(name) + ".jpg"), 64, 48);
        doc.SetCompanion(std::make_unique<QuietCompanion>());
        doc.SetDirectory(dir.Path());
        doc.ScanDirectory();
        doc.FinishThumbnails();
        doc.AddView(&view);
        made = fixtures::ReadThumbnailFiles(dir.Path());
    }
    ~FollowedCatalogue() { view.DetachFromDocument(); }
    std::vector<std::string> ImageNames() const {
        std::vector<std::string> names;
        for (const CPicture* picture : doc.GetPictures())
            names.push_back(picture->GetImageName());
        std::ranges::sort(names);
        return names;
    }

    // Declared first, so that it is there before the document and outlives it, and a message shown
    // at either end is still caught. The folder likewise outlives the document that works in it.
    RecordingPrompt prompt;
    TempDir dir;
    CVelDoc doc;
    HintCounter view;
    // Content of each thumbnail file by its name within the folder, such as
    // "THUMB100/a_THUMB100.jpg". A row may replace it when its own change makes new thumbnails.
    std::map<std::string, std::vector<std::uint8_t>> made;
};

struct FollowCase {
    const char* name;
    // What happens to the folder, and the names its watcher would report.
    std::function<void(FollowedCatalogue&)> change;
    std::vector<std::string> reported;
    std::vector<std::string> pictures; // afterwards, sorted
    bool modified;                     // pictures joined or left
    // Thumbnail files that differ from those made at first, or are new.
    std::vector<std::string> remade;
};

void PrintTo(const FollowCase& row, std::ostream* out) {
    *out << row.name;
}

class FollowFolder : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowFolder, TheCatalogueFollowsWhatOthersDidAndNotWhatVelDid) {
    const FollowCase& row = GetParam();
    FollowedCatalogue catalogue;
    row.change(catalogue);
    // The result tells whether pictures joined or left. A picture that was merely overwritten
    // gives false, although its thumbnails are made again.
    EXPECT_EQ(catalogue.doc.FollowFolder(row.reported), row.modified);
    catalogue.doc.FinishThumbnails();
    EXPECT_EQ(catalogue.ImageNames(), row.pictures);
    EXPECT_EQ(catalogue.doc.IsModified(), row.modified);
    std::vector<std::string> remade;
    // Goes through the files there are now, so it finds new and changed ones; those that vanished
    // are the business of the next loop.
    for (const auto& [name, bytes] : fixtures::ReadThumbnailFiles(catalogue.dir.Path())) {
        const auto before = catalogue.made.find(name);
        if (before == catalogue.made.end() || before->second != bytes)
            remade.push_back(name);
    }
    EXPECT_EQ(remade, row.remade);
    // A picture that left takes its thumbnails with it; the others keep theirs.
    for (const auto& [name, bytes] : catalogue.made) {
        // Takes what lies between the slash and the last underscore. In "THUMB100/a_THUMB100.jpg"
        // these are at 8 and 10, so one character from 9 on is left: "a". Searching from the end
        // allows underscores in the picture's own name.
        const std::string baseName =
            name.substr(name.find('/') + 1, name.rfind('_') - name.find('/') - 1);
        // Holds both ways: a thumbnail file is there exactly when the catalogue still has a
        // picture of that base name.
        EXPECT_EQ(fs::exists(catalogue.dir.File(name)),
                  catalogue.doc.FindPicture(baseName) != nullptr)
            << name;
    }
    EXPECT_EQ(catalogue.prompt.Texts(), std::vector<std::string>{});
}

// Width and height are swapped against the first version, so the thumbnails must come out
// different. The time is moved five seconds on because times are compared in whole seconds, and a
// file written within the same second might not count as changed.
void Overwrite(FollowedCatalogue& catalogue, const std::string& name) {
    const std::string path = catalogue.dir.File(name);
    fixtures::WriteJpeg(path, 48, 64);
    fixtures::SetMTime(path, fixtures::GetMTime(path) + 5);
}

// A rename without a hint that it was one appears as one picture leaving and another joining, so
// the new name gets new thumbnails. An overwritten file remakes its thumbnails but leaves the
// catalogue unmodified.
const FollowCase kFollowRows[] = {
    {"AddedByAnotherProgram",
     [](FollowedCatalogue& c) { fixtures::WriteJpeg(c.dir.File("d.jpg"), 64, 48); },
     {"d.jpg"},
     {"a.jpg", "b.jpg", "c.jpg", "d.jpg"},
     true,
     {"THUMB100/d_THUMB100.jpg", "THUMB400/d_THUMB400.jpg"}},
    {"RemovedByAnotherProgram",
     [](FollowedCatalogue& c) { fs::remove(c.dir.File("a.jpg")); },
     {"a.jpg"},
     {"b.jpg", "c.jpg"},
     true,
     {}},
    {"RenamedByAnotherProgram",
     [](FollowedCatalogue& c) { fs::rename(c.dir.File("b.jpg"), c.dir.File("e.jpg")); },
     {"b.jpg", "e.jpg"},
     {"a.jpg", "c.jpg", "e.jpg"},
     true,
     {"THUMB100/e_THUMB100.jpg", "THUMB400/e_THUMB400.jpg"}},
    {"OverwrittenByAnotherProgram",
     [](FollowedCatalogue& c) { Overwrite(c, "c.jpg"); },
     {"c.jpg"},
     {"a.jpg", "b.jpg", "c.jpg"},
     false,
     {"THUMB100/c_THUMB100.jpg", "THUMB400/c_THUMB400.jpg"}},
    {"TurnedByVel",
     [](FollowedCatalogue& c) {
         // A watcher reports the program's own writing like anybody else's. The turned file must
         // be recognised as the one the document already knows, or its thumbnails would be made a
         // second time.
         c.doc.TransformPicture(c.doc.FindImage("a.jpg"), Transformation::Rotate90);
         // What the turn made is what stays.
         c.made = fixtures::ReadThumbnailFiles(c.dir.Path());
     },
     {"a.jpg"},
     {"a.jpg", "b.jpg", "c.jpg"},
     false,
     {}},
    {"VelsOwnFilesAndFolders",
     [](FollowedCatalogue& c) { c.doc.DoSave(c.doc.GetCatalogueFilePath()); },
     {"pictures.xml", "THUMB100", ".vel-Ab12Cd", "THUMB100/a_THUMB100.jpg"},
     {"a.jpg", "b.jpg", "c.jpg"},
     false,
     {}},
    {"ReportedButUnchanged",
     [](FollowedCatalogue&) {},
     {"a.jpg", "b.jpg"},
     {"a.jpg", "b.jpg", "c.jpg"},
     false,
     {}},
};

// The prefix makes this suite Rows/FollowFolder. It stays apart from the plain FollowFolder suite
// of the tests below, which GoogleTest needs because one suite cannot mix fixture classes.
INSTANTIATE_TEST_SUITE_P(Rows, FollowFolder, testing::ValuesIn(kFollowRows), RowName);

TEST(FollowFolder, AJoiningPictureThatComesFirstTakesTheSharedBaseName) {
    FollowedCatalogue catalogue;
    fixtures::WriteSimpleGif(catalogue.dir.File("m.gif"), 40, 30);
    catalogue.doc.FollowFolder({"m.gif"});
    catalogue.doc.FinishThumbnails();
    const std::vector<std::uint8_t> gifThumbnail =
        fixtures::ReadFile(catalogue.dir.File("THUMB100/m_THUMB100.jpg"));
    // A JPEG of the same base name comes before the GIF: the GIF's thumbnails move to its whole
    // file name, and the JPEG gets the base name's.
    fixtures::WriteJpeg(catalogue.dir.File("m.jpg"), 64, 48);
    EXPECT_TRUE(catalogue.doc.FollowFolder({"m.jpg"}));
    catalogue.doc.FinishThumbnails();
    EXPECT_TRUE(catalogue.doc.FindImage("m.gif")->IsStoredByImageName());
    EXPECT_FALSE(catalogue.doc.FindImage("m.jpg")->IsStoredByImageName());
    EXPECT_EQ(fixtures::ReadFile(catalogue.dir.File("THUMB100/m.gif_THUMB100.jpg")), gifThumbnail);
    EXPECT_NE(fixtures::ReadFile(catalogue.dir.File("THUMB100/m_THUMB100.jpg")), gifThumbnail);
    EXPECT_EQ(catalogue.view.heard[CatalogueHint::HINT_PICTURE_ADDED], 2);

    // The JPEG goes again: the GIF takes the base name back, with its own thumbnails.
    fs::remove(catalogue.dir.File("m.jpg"));
    EXPECT_TRUE(catalogue.doc.FollowFolder({"m.jpg"}));
    catalogue.doc.FinishThumbnails();
    EXPECT_FALSE(catalogue.doc.FindImage("m.gif")->IsStoredByImageName());
    EXPECT_EQ(fixtures::ReadFile(catalogue.dir.File("THUMB100/m_THUMB100.jpg")), gifThumbnail);
    EXPECT_FALSE(fs::exists(catalogue.dir.File("THUMB100/m.gif_THUMB100.jpg")));
    EXPECT_EQ(catalogue.prompt.Texts(), std::vector<std::string>{});
}

TEST(FollowFolder, ARenamedPictureKeepsItsWordsUnderItsNewName) {
    FollowedCatalogue catalogue;
    catalogue.doc.DescribePicture(catalogue.doc.FindImage("b.jpg"), "Boats at dawn");
    catalogue.doc.DescribePicture(catalogue.doc.FindImage("c.jpg"), "Harbour");
    PictureTags tags;
    tags.rating = 3;
    tags.keywords = {"boats"};
    catalogue.doc.FindImage("b.jpg")->SetTags(tags);
    fs::rename(catalogue.dir.File("b.jpg"), catalogue.dir.File("e.jpg"));
    // A rename whose old name came back meanwhile, or whose new name the catalogue holds, is
    // a file that went and one that came, or one written.
    fs::copy_file(catalogue.dir.File("c.jpg"), catalogue.dir.File("f.jpg"));
    const CVelDoc::Renames renames{{"b.jpg", "e.jpg"}, {"c.jpg", "f.jpg"}, {"x.jpg", "a.jpg"}};
    EXPECT_TRUE(catalogue.doc.FollowFolder({"a.jpg", "b.jpg", "c.jpg", "e.jpg", "f.jpg"}, renames));
    EXPECT_EQ(catalogue.doc.FindImage("b.jpg"), nullptr);
    EXPECT_EQ(catalogue.doc.FindImage("e.jpg")->GetDescription(), "Boats at dawn");
    EXPECT_EQ(catalogue.doc.FindImage("e.jpg")->GetTags(), tags);
    EXPECT_EQ(catalogue.doc.FindImage("c.jpg")->GetDescription(), "Harbour");
    EXPECT_EQ(catalogue.doc.FindImage("f.jpg")->GetDescription(), "");
    catalogue.doc.FinishThumbnails();
    EXPECT_EQ(catalogue.prompt.Texts(), std::vector<std::string>{});
}

TEST(FollowFolder, RefreshLooksAtEveryEntry) {
    FollowedCatalogue catalogue;
    fs::remove(catalogue.dir.File("a.jpg"));
    fixtures::WriteJpeg(catalogue.dir.File("z.jpg"), 64, 48);
    EXPECT_TRUE(catalogue.doc.RefreshFolder());
    catalogue.doc.FinishThumbnails();
    EXPECT_EQ(catalogue.ImageNames(), (std::vector<std::string>{"b.jpg", "c.jpg", "z.jpg"}));
    EXPECT_EQ(catalogue.view.heard[CatalogueHint::HINT_PICTURE_DELETED], 1);
    EXPECT_EQ(catalogue.view.heard[CatalogueHint::HINT_PICTURE_ADDED], 1);
    EXPECT_FALSE(catalogue.doc.FindImage("z.jpg")->GetListBitmapPath().empty());
    // Nothing more to follow.
    EXPECT_FALSE(catalogue.doc.RefreshFolder());
}

// A link another user planted in the folder, to a picture that user may not read, does not join
// the catalogue when the folder is followed, as the scan would not take it.
TEST(FollowFolder, AnotherUsersLinkToWhatOnlyRootMayReadDoesNotJoin) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a link owned by another user";
    FollowedCatalogue catalogue;
    TempDir elsewhere;
    fixtures::WriteJpeg(elsewhere.File("secret.jpg"), 40, 30);
    ASSERT_EQ(::chmod(elsewhere.File("secret.jpg").c_str(), 0600), 0);
    const std::string link = catalogue.dir.File("link.jpg");
    fs::create_symlink(elsewhere.File("secret.jpg"), link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);

    catalogue.doc.FollowFolder({"link.jpg"});
    EXPECT_EQ(catalogue.ImageNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_FALSE(fixtures::Exists(catalogue.dir.File("THUMB100/link_THUMB100.jpg")));
}

} // namespace
