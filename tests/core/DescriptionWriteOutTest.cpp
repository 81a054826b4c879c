/*
 * Writes catalogue descriptions into the picture files and checks the result with exiftool. One
 * prepared catalogue holds pictures that accept a description, one without any, and two that must
 * be refused, so a single run covers each outcome of the summary. Writing changes a picture's
 * modification time, and the tests check that fresh thumbnails stay newer than their picture while
 * stale ones stay older. The same work is then started by saving with the setting on and by the
 * velcat embed command.
 */
#include "CatalogueDoubles.h"
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

const std::string kNonAscii = "\xC3\x89t\xC3\xA9 \xC3\xA0 la plage";

// A catalogue whose pictures are older than their thumbnails, so every thumbnail is fresh.
struct DescribedCatalogue {
    // The order matters: the modification times are set back before OnNewDocument makes the
    // thumbnails, and locked.jpg is made read-only only after its time was set. Descriptions come
    // last, since FindPicture needs the scanned pictures.
    DescribedCatalogue() : chooser(dir.Path()) {
        fixtures::WriteJpeg(dir.File("a.jpg"), 64, 48);
        fixtures::WriteJpeg(dir.File("b.jpg"), 48, 64);
        fixtures::WriteSimpleGif(dir.File("anim.gif"), 20, 10);
        fixtures::WriteJpeg(dir.File("none.jpg"), 32, 32);
        fixtures::WriteJpeg(dir.File("locked.jpg"), 32, 32);
        // The explicit length keeps the zero byte and what follows it, where a plain C string
        // would end.
        fixtures::WriteFile(dir.File("damaged.jpg"), std::string("\xFF\xD8\xFF\xE1\x00\x40", 6));
        for (const char* name : {"a.jpg", "b.jpg", "anim.gif", "none.jpg", "locked.jpg"})
            fixtures::SetMTime(dir.File(name), std::time(nullptr) - 100);
        fixtures::MakeReadOnly(dir.File("locked.jpg"));
        EXPECT_TRUE(doc.OnNewDocument());
        // The first element spells out std::pair so that the others can be bare braces, and
        // kNonAscii goes in as a C string to match that type. none.jpg is left out on purpose and
        // becomes the undescribed picture.
        for (const auto& [name, text] : {std::pair{"a", "Harbour at dawn"},
                                         {"b", kNonAscii.c_str()},
                                         {"anim", "Flags"},
                                         {"locked", "Frozen"},
                                         {"damaged", "Broken"}})
            doc.FindPicture(name)->SetDescription(text);
    }
    // For "a" and "THUMB100" this gives THUMB100/a_THUMB100.jpg inside the directory.
    std::string Thumb(const std::string& name, const char* kind) const {
        return dir.File(std::string(kind) + "/" + name + "_" + kind + ".jpg");
    }

    // Must stay the first member, because the chooser is constructed from its path.
    TempDir dir;
    RecordingPrompt prompt;
    FixedDirectoryChooser chooser;
    CVelDoc doc;
};

TEST(DescriptionWriteOut, DescribedPicturesTakeTheirDescriptionsAndKeepTheirThumbnails) {
    DescribedCatalogue c;
    // Taken before the run, so that the files can be compared byte for byte afterwards.
    const auto thumb100 = fixtures::ReadFile(c.Thumb("a", "THUMB100"));
    const auto thumb400 = fixtures::ReadFile(c.Thumb("a", "THUMB400"));
    const auto locked = fixtures::ReadFile(c.dir.File("locked.jpg"));
    const auto none = fixtures::ReadFile(c.dir.File("none.jpg"));

    const auto summary = c.doc.WriteDescriptionsIntoPictures();
    // The six pictures split into a, b and anim written, none undescribed, and locked and damaged
    // refused.
    EXPECT_EQ(summary.written, 3);
    EXPECT_EQ(summary.unchanged, 0);
    EXPECT_EQ(summary.undescribed, 1);
    EXPECT_EQ(summary.refused, 2);
    EXPECT_FALSE(c.doc.IsModified());

    const fixtures::ExiftoolTags a(c.dir.File("a.jpg"));
    EXPECT_EQ(a.Get("XMP-dc:Description"), "Harbour at dawn");
    EXPECT_EQ(a.Get("IPTC:Caption-Abstract"), "Harbour at dawn");
    EXPECT_EQ(a.Get("IFD0:ImageDescription"), "Harbour at dawn");
    const fixtures::ExiftoolTags b(c.dir.File("b.jpg"));
    EXPECT_EQ(b.Get("XMP-dc:Description"), kNonAscii);
    EXPECT_EQ(b.Get("IPTC:Caption-Abstract"), kNonAscii);
    // Text outside ASCII goes into the XMP and IPTC fields only; the plain ASCII caption of a.jpg
    // is in all three.
    EXPECT_EQ(b.Get("IFD0:ImageDescription"), std::nullopt);
    // The GIF takes its description in a sidecar file beside it.
    EXPECT_EQ(fixtures::ExiftoolTags(c.dir.File("anim.gif.xmp")).Get("XMP-dc:Description"),
              "Flags");
    EXPECT_EQ(fixtures::ReadFile(c.dir.File("locked.jpg")), locked);
    EXPECT_EQ(fixtures::ReadFile(c.dir.File("none.jpg")), none);

    // One message for the whole run, every refused picture in it.
    ASSERT_EQ(c.prompt.Texts().size(), 1u);
    const std::string message = c.prompt.Texts().front();
    EXPECT_NE(message.find("Could not write the descriptions into 2 pictures."), std::string::npos);
    EXPECT_NE(message.find("File is read-only.\n" + c.dir.File("locked.jpg")), std::string::npos)
        << message;
    EXPECT_NE(message.find(c.dir.File("damaged.jpg")), std::string::npos) << message;

    // The pixels did not change: the thumbnails are still fresh and are not made again.
    const std::time_t image = fixtures::GetMTime(c.dir.File("a.jpg"));
    EXPECT_LT(image, fixtures::GetMTime(c.Thumb("a", "THUMB100")));
    EXPECT_LT(image, fixtures::GetMTime(c.Thumb("a", "THUMB400")));
    const std::time_t touched = fixtures::GetMTime(c.Thumb("a", "THUMB100"));
    // An update would remake a stale thumbnail, so an unchanged time and unchanged bytes show that
    // it still counts as fresh.
    c.doc.FindPicture("a")->UpdateThumbnails();
    EXPECT_EQ(fixtures::GetMTime(c.Thumb("a", "THUMB100")), touched);
    EXPECT_EQ(fixtures::ReadFile(c.Thumb("a", "THUMB100")), thumb100);
    EXPECT_EQ(fixtures::ReadFile(c.Thumb("a", "THUMB400")), thumb400);

    c.prompt.Clear();
    const auto again = c.doc.WriteDescriptionsIntoPictures();
    EXPECT_EQ(again.written, 0);
    // The three pictures already hold their text and are not written again, while the two refused
    // ones are tried and refused once more.
    EXPECT_EQ(again.unchanged, 3);
    EXPECT_EQ(again.refused, 2);
}

// A thumbnail that was already stale stays stale: the next update makes it from the picture.
TEST(DescriptionWriteOut, StaleThumbnailsAreNotMarkedFresh) {
    DescribedCatalogue c;
    // The picture was set back 100 seconds, so a thumbnail set back 200 is older than it before
    // the run starts.
    fixtures::SetMTime(c.Thumb("a", "THUMB400"), std::time(nullptr) - 200);
    ASSERT_EQ(c.doc.WriteDescriptionsIntoPictures().written, 3);
    EXPECT_GT(fixtures::GetMTime(c.dir.File("a.jpg")),
              fixtures::GetMTime(c.Thumb("a", "THUMB400")));
}

// The setting is static and shared by all documents, so the destructor switches it off for the
// tests that follow, also when an assertion leaves the test early. It resets to false, not to the
// earlier value, so two of these should not overlap.
struct WriteOnSave {
    explicit WriteOnSave(bool write) { CVelDoc::SetWriteDescriptionsOnSave(write); }
    ~WriteOnSave() { CVelDoc::SetWriteDescriptionsOnSave(false); }
};

TEST(DescriptionWriteOut, SavingWritesThemWhenTheSettingSaysSo) {
    DescribedCatalogue c;
    {
        const WriteOnSave off(false);
        ASSERT_TRUE(c.doc.DoSave(c.doc.GetCatalogueFilePath()));
        EXPECT_EQ(fixtures::ExiftoolTags(c.dir.File("a.jpg")).Get("XMP-dc:Description"),
                  std::nullopt);
    }
    const WriteOnSave on(true);
    c.doc.FindPicture("a")->SetDescription("Saved and written");
    ASSERT_TRUE(c.doc.DoSave(c.doc.GetCatalogueFilePath()));
    EXPECT_EQ(fixtures::ExiftoolTags(c.dir.File("a.jpg")).Get("XMP-dc:Description"),
              "Saved and written");
    // The refusals are told, but the save itself succeeded.
    EXPECT_FALSE(c.doc.IsModified());
    // One message for two saves: the first one, with the setting off, did not try to write and so
    // refused nothing.
    ASSERT_EQ(c.prompt.Texts().size(), 1u);
    EXPECT_NE(c.prompt.Texts().front().find("locked.jpg"), std::string::npos);
}

TEST(DescriptionWriteOut, VelcatEmbedWritesAllOrTheNamedPictures) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("beach.jpg"), 32, 24);
    fixtures::WriteJpeg(dir.File("pier.jpg"), 32, 24);
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "beach", "At the beach"}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "pier", "Pier"}).Succeeded());

    const auto named = RunVelcat({"embed", dir.Path(), "pier"});
    EXPECT_TRUE(named.Succeeded()) << named.Describe();
    EXPECT_NE(named.output.find("velcat: 1 written"), std::string::npos) << named.output;
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("pier.jpg")).Get("XMP-dc:Description"), "Pier");
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("beach.jpg")).Get("XMP-dc:Description"),
              std::nullopt);

    const auto all = RunVelcat({"embed", dir.Path()});
    EXPECT_TRUE(all.Succeeded()) << all.Describe();
    // pier got its description in the named run, so this run writes beach alone and counts pier as
    // already done.
    EXPECT_NE(all.output.find("velcat: 1 written, 1 already held their description"),
              std::string::npos)
        << all.output;
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("beach.jpg")).Get("XMP-dc:Description"),
              "At the beach");

    const auto unknown = RunVelcat({"embed", dir.Path(), "nowhere"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.output.find("No picture named 'nowhere'"), std::string::npos);
    // A missing directory argument is a usage error with exit code 2, apart from the 1 for work
    // that failed.
    EXPECT_EQ(RunVelcat({"embed"}).exitCode, 2);

    fixtures::MakeReadOnly(dir.File("beach.jpg"));
    // Describing succeeds although the picture is read-only, as the text goes into the catalogue.
    // The new text also gives embed something to write; with the old one beach would count as
    // already done.
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "beach", "Changed"}).Succeeded());
    const auto locked = RunVelcat({"embed", dir.Path()});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_NE(locked.output.find("File is read-only."), std::string::npos) << locked.output;
}

} // namespace
