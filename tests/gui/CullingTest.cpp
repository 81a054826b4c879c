// Culling a shoot of RAW files: the compare view (two or four pictures at one zoom and place, the
// first kept while the others step on) and the loupe at 100 % under the pointer.
#include "GuiCatalogue.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DocumentEvent.h"
#include "support/Fixtures.h"
#include "support/RawFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "views/CImageViewer.h"
#include "views/CompareView.h"
#include "views/Loupe.h"
#include "views/PictureCanvas.h"
#include "views/Resource.h"
#include "views/TagKeys.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Six RAWs of a burst, scanned, in name order.
struct Shoot {
    Shoot() {
        for (int i = 1; i <= 6; ++i) {
            fixtures::DngOptions options;
            options.orientation = i == 2 ? 6 : 1;
            fixtures::WriteFile(dir.File("DSC_000" + std::to_string(i) + ".NEF"),
                                fixtures::MakeDng(options));
        }
        doc.SetDirectory(dir.Path());
        doc.ScanDirectory();
        for (int i = 1; i <= 6; ++i)
            order.push_back(doc.FindPicture("DSC_000" + std::to_string(i)));
    }
    std::vector<std::string> Shown(const CompareView& view) const {
        std::vector<std::string> names;
        for (const CPicture* picture : view.GetShown())
            names.push_back(picture ? picture->GetBaseName() : "-");
        return names;
    }
    RecordingPrompt prompt;
    TempDir dir;
    CVelDoc doc;
    std::vector<CPicture*> order;
};

using Names = std::vector<std::string>;

TEST(CompareView, TheFirstStaysWhileTheOthersStepOnAndBack) {
    Shoot shoot;
    CompareView view(shoot.doc, shoot.order, shoot.order[0], 2);
    view.resize(800, 400);
    view.show();
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0002"}));
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0003"}));
    // What it stepped to was decoded while the one before was looked at.
    EXPECT_TRUE(view.WasDecodedAhead());
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0003"}));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0002"}));
    for (int i = 0; i < 6; ++i)
        view.KeepFirstStepOthers();
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0006"}));
    EXPECT_FALSE(view.KeepFirstStepOthers());
}

TEST(CompareView, FourPanesStepThreeAtATime) {
    Shoot shoot;
    CompareView view(shoot.doc, shoot.order, shoot.order[1], 4);
    view.resize(800, 800);
    view.show();
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0002", "DSC_0003", "DSC_0004", "DSC_0005"}));
    EXPECT_TRUE(view.KeepFirstStepOthers());
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0002", "DSC_0006", "-", "-"}));
    EXPECT_TRUE(view.StepOthersBack());
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0002", "DSC_0003", "DSC_0004", "DSC_0005"}));
}

TEST(CompareView, EveryPaneShowsTheSameZoomAndPlace) {
    Shoot shoot;
    CompareView view(shoot.doc, shoot.order, shoot.order[2], 2);
    view.resize(800, 400);
    view.show();
    QCoreApplication::processEvents();
    PictureCanvas* left = view.GetCanvas(0);
    PictureCanvas* right = view.GetCanvas(1);
    left->ZoomTo(2.0);
    EXPECT_EQ(right->GetZoom(), 2.0);
    EXPECT_FALSE(right->IsFitted());
    right->horizontalScrollBar()->setValue(right->horizontalScrollBar()->maximum() / 2);
    EXPECT_NEAR(left->horizontalScrollBar()->value(), left->horizontalScrollBar()->maximum() / 2,
                1);
    // A picture stepped to comes at that zoom and place too.
    view.KeepFirstStepOthers();
    EXPECT_EQ(view.GetCanvas(1)->GetZoom(), 2.0);
    EXPECT_NEAR(view.GetCanvas(1)->horizontalScrollBar()->value(),
                left->horizontalScrollBar()->value(), 1);
    left->ZoomToFit();
    EXPECT_TRUE(right->IsFitted());
}

TEST(CompareView, APictureThatLeavesTheCatalogueLeavesTheView) {
    Shoot shoot;
    CompareView view(shoot.doc, shoot.order, shoot.order[0], 4);
    shoot.doc.UpdateAllViews(nullptr, {PictureDeleted{*shoot.order[2], 2}});
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0002", "DSC_0004", "DSC_0005"}));
    shoot.doc.UpdateAllViews(nullptr, {PictureDeleted{*shoot.order[0], 0}});
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0002", "DSC_0004", "DSC_0005", "DSC_0006"}));
}

// Culling's verdict on the candidate: Shift+Delete asks, then deletes it for good, and the next
// picture takes its pane; No leaves everything as it was.
TEST(CompareView, ShiftDeleteTakesTheCandidateOutAfterAsking) {
    Shoot shoot;
    CompareView view(shoot.doc, shoot.order, shoot.order[0], 2);
    const std::string second = shoot.order[1]->GetFullPath();
    shoot.prompt.QueueAnswer(PromptAnswer::No);
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(fixtures::Exists(second));
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0002"}));
    shoot.prompt.QueueAnswer(PromptAnswer::Yes);
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_FALSE(fixtures::Exists(second));
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0003"}));
    EXPECT_EQ(shoot.prompt.Texts().size(), 2u);
}

// From an image window: Compare with Next shows its picture beside the next in the list's order;
// Compare with Next Three, beside three.
TEST(CompareView, OpensFromTheImageWindowOnItsPictureAndTheNext) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("b")));
    ASSERT_TRUE(viewer->GetCommands().Run(ID_VIEW_COMPARE));
    auto* two = viewer->findChild<CompareView*>();
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isWindow());
    EXPECT_EQ(two->GetShown(),
              (std::vector<CPicture*>{catalogue.Picture("b"), catalogue.Picture("c")}));
    EXPECT_EQ(two->windowTitle(), "b.jpg | c.jpg");
    two->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewer->findChild<CompareView*>(), nullptr);
    ASSERT_TRUE(viewer->GetCommands().Run(ID_VIEW_COMPARE_FOUR));
    auto* four = viewer->findChild<CompareView*>();
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->GetPaneCount(), 4);
    EXPECT_EQ(four->GetShown().back(), catalogue.Picture("e"));
    // The image window's own canvas carries a loupe.
    EXPECT_NE(viewer->GetCanvas()->viewport()->findChild<Loupe*>(), nullptr);
}

// Culling by rating: a key rates the candidate (the second pane) and, when the user asked for
// it, the others step on to the next; the first pane's picture keeps its rating.
TEST(CompareView, RatingKeysRateTheCandidateAndStepOnWhenAsked) {
    Shoot shoot;
    CompareView view(shoot.doc, shoot.order, shoot.order[0], 2);
    view.resize(800, 400);
    view.show();
    TagKeys::SetAdvance(false);
    QTest::keyClick(view.GetCanvas(1), Qt::Key_4);
    EXPECT_EQ(shoot.order[1]->GetTags().rating, 4);
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0002"}));
    TagKeys::SetAdvance(true);
    QTest::keyClick(view.GetCanvas(1), Qt::Key_X);
    EXPECT_EQ(shoot.order[1]->GetTags().rating, PictureTags::kRejected);
    EXPECT_EQ(shoot.Shown(view), (Names{"DSC_0001", "DSC_0003"}));
    TagKeys::SetAdvance(false);
    EXPECT_EQ(shoot.order[0]->GetTags().rating, 0);
}

// In an image window, the setting (View > Next Picture After Rating) steps on after a key.
TEST(CompareView, TheImageWindowStepsOnAfterARatingWhenAsked) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg", "c.jpg"});
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("a")));
    TagKeys::SetAdvance(false);
    ASSERT_TRUE(viewer->GetCommands().Run(ID_VIEW_ADVANCE_AFTER_TAGGING));
    EXPECT_TRUE(TagKeys::GetAdvance());
    EXPECT_TRUE(viewer->GetCommands().GetState(ID_VIEW_ADVANCE_AFTER_TAGGING).checked);
    QTest::keyClick(viewer->GetCanvas(), Qt::Key_5);
    EXPECT_EQ(catalogue.Picture("a")->GetTags().rating, 5);
    EXPECT_EQ(viewer->GetPicture(), catalogue.Picture("b"));
    ASSERT_TRUE(viewer->GetCommands().Run(ID_VIEW_ADVANCE_AFTER_TAGGING));
    QTest::keyClick(viewer->GetCanvas(), Qt::Key_6);
    EXPECT_EQ(viewer->GetPicture(), catalogue.Picture("b"));
}

struct PointCase {
    const char* name;
    ZoomGeometry::Placement placement;
    double ratio;
    QPoint point;
    std::optional<QPoint> expected;
};

const PointCase kPoints[] = {
    {"TopLeftAtFit", {0.5, 10, 20, 200, 100}, 1, {10, 20}, QPoint(0, 0)},
    {"HalfZoom", {0.5, 10, 20, 200, 100}, 1, {110, 70}, QPoint(200, 100)},
    {"ScrolledAtDoubleZoom", {2, -300, -100, 2000, 1000}, 1, {0, 0}, QPoint(150, 50)},
    {"TwiceTheDevicePixels", {1, 0, 0, 100, 100}, 2, {30, 40}, QPoint(60, 80)},
    {"LeftOfThePicture", {0.5, 10, 20, 200, 100}, 1, {9, 50}, std::nullopt},
    {"BelowThePicture", {0.5, 10, 20, 200, 100}, 1, {50, 120}, std::nullopt},
};

class LoupePoints : public testing::TestWithParam<PointCase> {};

TEST_P(LoupePoints, FindThePicturePixelUnderThePointer) {
    const PointCase& c = GetParam();
    EXPECT_EQ(Loupe::PicturePointAt(c.placement, c.ratio, c.point), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoupePoints, testing::ValuesIn(kPoints), RowName);

// Held over a fitted RAW, the loupe shows its preview one pixel per pixel under the pointer.
TEST(Loupe, ShowsThePictureAtFullSizeWhileItsKeyIsHeld) {
    TempDir dir;
    fixtures::DngOptions options;
    options.scene = fixtures::Quarters(400, 300);
    options.previewWidth = 1600;
    options.previewHeight = 1200;
    const std::string path = dir.File("DSC_0001.DNG");
    fixtures::WriteFile(path, fixtures::MakeDng(options));
    const auto image = Image::FromFile(path);
    PictureCanvas canvas;
    canvas.resize(400, 300);
    canvas.SetPicture(QSize(image->GetWidth(), image->GetHeight()), [&](QSize minimum) {
        const RgbImage* pixels = image->GetPixels(minimum.width(), minimum.height());
        return PictureCanvas::Pixels{QImage(pixels->pixels.data(), pixels->width, pixels->height,
                                            pixels->width * 3, QImage::Format_RGB888)
                                         .convertToFormat(QImage::Format_RGB32),
                                     false};
    });
    int asked = 0;
    Loupe loupe(&canvas, [&] {
        ++asked;
        return image->GetPixels(image->GetWidth(), image->GetHeight());
    });
    canvas.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(loupe.isVisible());

    // The bottom right quarter (white) at its middle.
    const ZoomGeometry::Placement& placed = canvas.GetPlacement();
    const QPoint point(placed.x + placed.width * 3 / 4, placed.y + placed.height * 3 / 4);
    loupe.ShowAt(point);
    EXPECT_TRUE(loupe.isVisible());
    EXPECT_NEAR(loupe.GetCentre().x(), 1200, 8);
    EXPECT_NEAR(loupe.GetCentre().y(), 900, 8);
    const QImage shown = loupe.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(Loupe::kSide, Loupe::kSide) * shown.devicePixelRatio());
    EXPECT_GT(qGray(shown.pixel(shown.width() / 2, shown.height() / 2)), 200);

    // The key, as a user holds it over the picture and lets it go.
    QTest::keyRelease(&canvas, Loupe::kKey);
    EXPECT_FALSE(loupe.isVisible());
    QCursor::setPos(canvas.viewport()->mapToGlobal(point));
    QTest::keyPress(&canvas, Loupe::kKey);
    EXPECT_TRUE(loupe.isVisible());
    EXPECT_EQ(asked, 2);
    QTest::keyRelease(&canvas, Loupe::kKey);
    EXPECT_FALSE(loupe.isVisible());
}

} // namespace
