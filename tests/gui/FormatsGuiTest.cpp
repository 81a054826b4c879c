/*
 * Takes pictures of several formats through the GUI, from the file to the image window, the
 * information fields and a printed contact sheet. Each sample is encoded, written to a temporary
 * folder, scanned into a document and opened. The encoded pictures are 120 by 80, so those whose
 * orientation is a quarter turn must show as 80 by 120.
 */
#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/TestRows.h"
#include "views/CImageViewer.h"
#include "views/ContactSheetPrinter.h"
#include "views/PropertiesDialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// The encoder is a plain function pointer, so the table holds no picture data and each sample is
// made when its own test runs.
struct SampleCase {
    const char* name;
    const char* fileName;
    std::vector<std::uint8_t> (*encode)();
    int shownWidth;
    int shownHeight;
};

std::vector<std::uint8_t> PngTurnedByExif() {
    fixtures::PngOptions options;
    // Orientation 6 is a quarter turn, so the stored 120 by 80 shows as 80 by 120.
    options.exifOrientation = 6;
    return fixtures::EncodePng(fixtures::QuartersWithAlpha(120, 80), options);
}

std::vector<std::uint8_t> AnimatedWebP() {
    // Two frames of equal size, the first with alpha and the second opaque; the expected size is
    // that of one frame.
    return fixtures::EncodeAnimatedWebP(
        {fixtures::QuartersWithAlpha(120, 80), fixtures::Opaque(fixtures::MakePattern(120, 80))});
}

std::vector<std::uint8_t> LossyWebPTurnedByExif() {
    fixtures::WebPOptions options;
    options.kind = fixtures::WebPKind::Lossy;
    // Orientation 8 is the quarter turn opposite to 6 and swaps the sides as well.
    options.exifOrientation = 8;
    return fixtures::EncodeWebP(fixtures::QuartersWithAlpha(120, 80), options);
}

std::vector<std::uint8_t> HeicTurnedByIrot() {
    fixtures::HeifOptions options;
    options.orientation = 6;
    return fixtures::EncodeHeif(fixtures::QuartersWithAlpha(120, 80), options);
}

std::vector<std::uint8_t> AvifWithAlpha() {
    fixtures::HeifOptions options;
    options.codec = fixtures::HeifCodec::Av1;
    options.alpha = true;
    return fixtures::EncodeHeif(fixtures::QuartersWithAlpha(120, 80), options);
}

std::vector<std::uint8_t> JxlTurnedByItsHeader() {
    return fixtures::EncodeJxl({fixtures::QuartersWithAlpha(120, 80)}, {false, 8, false});
}

class FormatInTheViewer : public testing::TestWithParam<SampleCase> {};

TEST_P(FormatInTheViewer, OpensInAnImageWindowAndImageInformationShowsItsSize) {
    const SampleCase& c = GetParam();
    RecordingPrompt prompt;
    TempDir dir;
    fixtures::WriteFile(dir.File(c.fileName), c.encode());
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    // Stops here if the scan did not take the format for a picture, since GetPicture(0) would then
    // have nothing to return.
    ASSERT_EQ(doc.GetPictureCount(), 1);
    CPicture* picture = doc.GetPicture(0);

    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    QCoreApplication::processEvents();
    QMdiSubWindow* frame = OpenViewerFrame(area, doc, picture, QSize(600, 400));
    CImageViewer* viewer = ViewerOf(frame);
    // Grabbing renders the window at once, so the decoded size and the scaled image are read after
    // a paint.
    viewer->grab();
    EXPECT_EQ(viewer->GetDecodedSize(), QSize(c.shownWidth, c.shownHeight));
    EXPECT_FALSE(viewer->GetScaledImage().isNull());

    ImageInfoFields fields;
    fields.pPicture = picture;
    PropertiesDialogs::FillSizes(fields);
    EXPECT_EQ(fields.imageWidth, std::to_string(c.shownWidth));
    EXPECT_EQ(fields.imageHeight, std::to_string(c.shownHeight));
    // The same for every sample, upright or lying.
    EXPECT_EQ(fields.thumb100Width, "100");

    // The contact sheet draws the picture's thumbnail, an image in the PDF.
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no printer on the machine and leaves a file to look into.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("sheet.pdf")));
    ASSERT_TRUE(ContactSheetPrinter::Print(doc, printer));
    EXPECT_NE(fixtures::ReadText(dir.File("sheet.pdf")).find("/Subtype /Image"), std::string::npos);
    EXPECT_TRUE(prompt.Texts().empty());
    // Walks over a copy of the views, so that detaching one cannot disturb the loop.
    for (CView* view : std::vector<CView*>(doc.GetViews()))
        view->DetachFromDocument();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatInTheViewer,
    testing::Values(SampleCase{"png_exif_6", "p.png", PngTurnedByExif, 80, 120},
                    SampleCase{"webp_animated", "a.webp", AnimatedWebP, 120, 80},
                    SampleCase{"webp_lossy_exif_8", "l.webp", LossyWebPTurnedByExif, 80, 120},
                    SampleCase{"heic_irot_6", "IMG_0001.HEIC", HeicTurnedByIrot, 80, 120},
                    SampleCase{"avif_alpha", "a.avif", AvifWithAlpha, 120, 80},
                    SampleCase{"jxl_orientation_8", "a.jxl", JxlTurnedByItsHeader, 80, 120}),
    RowName);

} // namespace
