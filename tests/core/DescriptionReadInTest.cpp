/*
 * Checks where a picture's first description comes from. The tests put captions into JPEG files
 * and XMP sidecars, let a document scan the directory, and read the descriptions back. A picture
 * that the catalogue file does not know joins with its caption, while a description stored in
 * pictures.xml takes precedence, even an empty one. Reading captions in does not mark the document
 * as modified.
 */
#include "CatalogueDoubles.h"
#include "catalogue/CVelDoc.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Compares the name with its extension, because a.jpg and a.gif share a base name. ADD_FAILURE is
// used since the fatal assertions cannot appear in a function that returns a value.
std::string DescriptionOf(const CVelDoc& doc, const std::string& imageName) {
    for (const CPicture* picture : doc.GetPictures()) {
        if (picture->GetImageName() == imageName)
            return picture->GetDescription();
    }
    ADD_FAILURE() << "no picture " << imageName;
    return {};
}

// The JPEG has to exist first, as the caption is then written into that file.
void WriteCaptioned(const std::string& path, const std::string& xmp) {
    fixtures::WriteJpeg(path, 32, 24);
    fixtures::MetadataFields fields;
    fields.xmpDescription = xmp;
    fixtures::WriteMetadata(path, fields);
}

// The chooser is declared before the document, so it is already in place, holding the test
// directory, when OnNewDocument needs one, and it outlives the document.
struct NewCatalogue {
    explicit NewCatalogue(const TempDir& dir) : chooser(dir.Path()) {
        doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
        EXPECT_TRUE(doc.OnNewDocument());
    }
    FixedDirectoryChooser chooser;
    CVelDoc doc;
};

TEST(DescriptionReadIn, NewCatalogueTakesTheCaptionsOfFilesAndSidecars) {
    TempDir dir;
    RecordingPrompt prompt;
    WriteCaptioned(dir.File("harbour.jpg"), "Harbour at dawn");
    fixtures::WriteJpeg(dir.File("plain.jpg"), 32, 24);
    fixtures::WriteSimpleGif(dir.File("anim.gif"), 16, 16);
    // A sidecar may carry the full file name, as here, or just the base name, as pier.xmp does.
    fixtures::WriteXmpSidecar(dir.File("anim.gif.xmp"), "Flags in the wind");
    fixtures::WriteJpeg(dir.File("pier.jpg"), 32, 24);
    fixtures::WriteXmpSidecar(dir.File("pier.xmp"), "Pier, from Lightroom");
    // a.jpg and a.gif share a.xmp, which names neither of them for sure.
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 24);
    fixtures::WriteSimpleGif(dir.File("a.gif"), 16, 16);
    fixtures::WriteXmpSidecar(dir.File("a.xmp"), "Whose words?");
    // The full name settles which picture is meant, so a.gif gets this text, while a.jpg has only
    // the ambiguous a.xmp and stays empty.
    fixtures::WriteXmpSidecar(dir.File("a.gif.xmp"), "The GIF's own words");

    NewCatalogue catalogue(dir);
    const CVelDoc& doc = catalogue.doc;
    EXPECT_EQ(DescriptionOf(doc, "harbour.jpg"), "Harbour at dawn");
    EXPECT_EQ(DescriptionOf(doc, "plain.jpg"), "");
    EXPECT_EQ(DescriptionOf(doc, "anim.gif"), "Flags in the wind");
    EXPECT_EQ(DescriptionOf(doc, "pier.jpg"), "Pier, from Lightroom");
    EXPECT_EQ(DescriptionOf(doc, "a.jpg"), "");
    EXPECT_EQ(DescriptionOf(doc, "a.gif"), "The GIF's own words");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(DescriptionReadIn, DescriptionsInPicturesXmlAlwaysWin) {
    TempDir dir;
    RecordingPrompt prompt;
    WriteCaptioned(dir.File("kept.jpg"), "Caption in the file");
    WriteCaptioned(dir.File("emptied.jpg"), "Caption the user removed");
    {
        NewCatalogue first(dir);
        // Confirms that the caption was read in, so that the later check really shows it being
        // overruled.
        ASSERT_EQ(DescriptionOf(first.doc, "kept.jpg"), "Caption in the file");
        first.doc.FindPicture("kept")->SetDescription("Vel's own words");
        // Saved as an entry with an empty description, which must not be mistaken for a picture
        // without an entry.
        first.doc.FindPicture("emptied")->SetDescription("");
        ASSERT_TRUE(first.doc.DoSave(first.doc.GetCatalogueFilePath()));
    }
    // A picture added later joins with its caption; the others keep what pictures.xml says,
    // an empty description too.
    WriteCaptioned(dir.File("added.jpg"), "Added later");
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnOpenDocument(dir.File("pictures.xml")));
    EXPECT_EQ(DescriptionOf(doc, "kept.jpg"), "Vel's own words");
    EXPECT_EQ(DescriptionOf(doc, "emptied.jpg"), "");
    EXPECT_EQ(DescriptionOf(doc, "added.jpg"), "Added later");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(DescriptionReadIn, UnreadableCatalogueFileLeavesEveryPictureJoining) {
    TempDir dir;
    RecordingPrompt prompt;
    WriteCaptioned(dir.File("harbour.jpg"), "Harbour at dawn");
    fixtures::WriteFile(dir.File("pictures.xml"), std::string("<Pictures><Picture>"));
    CVelDoc doc;
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    ASSERT_TRUE(doc.OnOpenDocument(dir.File("pictures.xml")));
    // As nothing was read from the broken file, no picture counts as known and each one takes its
    // caption, just as in a new catalogue.
    EXPECT_FALSE(doc.WasCatalogueFileRead());
    EXPECT_EQ(DescriptionOf(doc, "harbour.jpg"), "Harbour at dawn");
}

} // namespace
