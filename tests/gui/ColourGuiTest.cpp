#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "pictures/colour/ColourConversion.h"
#include "pictures/imaging/AlphaBlend.h"
#include "support/ColourFixtures.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "views/CImageInfoDlg.h"
#include "views/CImageViewer.h"
#include "views/DisplayProfile.h"
#include "views/PropertiesDialogs.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <set>

#include <gtest/gtest.h>

// Image Information names the picture's colour profile; the image window draws transparent
// parts over a checkerboard, while the thumbnails lay them over white.
namespace {

TEST(ColourGui, ImageInformationNamesThePicturesProfile) {
    RecordingPrompt prompt;
    TempDir dir;
    const RgbImage scene = fixtures::ColourfulScene(64, 48);
    fixtures::WriteFile(
        dir.File("tagged.jpg"),
        fixtures::WithJpegIcc(fixtures::EncodeJpeg(scene, 90),
                              fixtures::MakeProfile(fixtures::TestProfile::ProPhoto)));
    fixtures::WriteFile(dir.File("plain.jpg"), fixtures::EncodeJpeg(scene, 90));
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    ASSERT_EQ(doc.GetPictureCount(), 2);
    std::set<std::string> shown;
    for (int slot = 0; slot < 2; ++slot) {
        ImageInfoFields fields;
        fields.pPicture = doc.GetPicture(slot);
        PropertiesDialogs::FillSizes(fields);
        CImageInfoDlg dialog;
        dialog.m_fields = fields;
        dialog.LoadControls();
        shown.insert(doc.GetPicture(slot)->GetBaseName() + ": " +
                     dialog.ColourProfileLabel()->text().toStdString());
    }
    EXPECT_EQ(shown, (std::set<std::string>{"plain: sRGB", "tagged: Vel test ProPhoto RGB"}));
}

TEST(ColourGui, TransparentPartsShowACheckerboardInTheWindowAndWhiteInTheThumbnails) {
    RecordingPrompt prompt;
    TempDir dir;
    fixtures::WriteFile(dir.File("logo.png"),
                        fixtures::EncodePng(fixtures::QuartersWithAlpha(240, 160)));
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    ASSERT_EQ(doc.GetPictureCount(), 1);
    CPicture* picture = doc.GetPicture(0);

    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    QCoreApplication::processEvents();
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, doc, picture, QSize(600, 400)));
    viewer->grab();
    const QImage& shown = viewer->GetScaledImage();
    ASSERT_FALSE(shown.isNull());
    // The fully transparent band (the fourth eighth down) shows both greys of the checkerboard
    // (blended where the fitted picture's smooth scaling meets their edges) and nothing else;
    // the opaque red above it stays red.
    std::set<int> greys;
    const int y = shown.height() * 7 / 16;
    for (int x = 0; x < shown.width(); ++x) {
        const QRgb pixel = shown.pixel(x, y);
        ASSERT_EQ(qRed(pixel), qGreen(pixel)) << x;
        ASSERT_EQ(qGreen(pixel), qBlue(pixel)) << x;
        greys.insert(qRed(pixel));
    }
    EXPECT_EQ(*greys.begin(), AlphaBlend::kCheckerDark);
    EXPECT_EQ(*greys.rbegin(), AlphaBlend::kCheckerLight);
    EXPECT_EQ(shown.pixel(shown.width() / 8, shown.height() / 16) & 0xFFFFFF, 0xFF0000u);

    // The thumbnail, which the list, the contact sheet and the web page show: white there.
    const RgbImage thumbnail =
        fixtures::DecodeJpeg(fixtures::ReadFile(picture->GetThumbFullPath(CPicture::kThumb400)));
    const std::size_t middle =
        (static_cast<std::size_t>(thumbnail.height) * 7 / 16 * thumbnail.width + 10) * 3;
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_GE(thumbnail.pixels[middle + c], 250) << c;
}

TEST(ColourGui, WithoutX11TheDisplayIsTakenAsSrgb) {
    // The tests run offscreen, where no root window holds a profile.
    EXPECT_TRUE(DisplayProfile::ReadFromX11().empty());
    DisplayProfile::Apply();
    EXPECT_TRUE(ColourConversion::DisplayIsSrgb());
}

} // namespace
