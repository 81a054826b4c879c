/*
 * Checks the progress dialog by itself and then as the monitor of a directory scan, where the
 * value that Update returns tells the scan whether to go on.
 */
#include "GuiCatalogue.h"

#include "support/Fixtures.h"
#include "views/ScanProgress.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanProgress, CountsPicturesAndGoesWhenTheScanEnds) {
    ScanProgress progress(nullptr);
    EXPECT_TRUE(progress.Update(0, 4));
    QProgressDialog* dialog = progress.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->minimumDuration(), 500);
    EXPECT_EQ(dialog->maximum(), 4);
    EXPECT_TRUE(progress.Update(3, 4));
    EXPECT_EQ(dialog->value(), 3);
    EXPECT_EQ(dialog->labelText(), "Making thumbnails: 3 of 4 pictures");
    // Reaching the total takes the dialog away, so the pointer held in dialog must not be used
    // after this call.
    EXPECT_TRUE(progress.Update(4, 4));
    EXPECT_EQ(progress.GetDialog(), nullptr);
}

TEST(ScanProgress, CancelStopsTheThumbnailsAndTheCatalogueOpensWithEveryPicture) {
    TempDir dir;
    fixtures::WriteNumberedJpegs(dir.Path(), 8, 64, 48);
    RecordingPrompt prompt;
    ScanProgress progress(nullptr);
    CVelDoc doc;
    doc.m_strDirectory = dir.Path();
    int calls = 0;
    doc.SetScanMonitor([&](int done, int total) {
        // Read before the cancel below, so the first call still lets the scan go on. The second
        // call reports the cancel and the scan stops there, hence 2 calls for 8 pictures.
        const bool goOn = progress.Update(done, total);
        // The user presses Cancel while the first pictures are made.
        if (++calls == 1 && progress.GetDialog())
            progress.GetDialog()->cancel();
        return goOn;
    });
    doc.ScanDirectory();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(doc.WasScanCompleted());
    EXPECT_EQ(doc.GetPictureCount(), 8);
    EXPECT_EQ(progress.GetDialog(), nullptr);
    EXPECT_TRUE(prompt.Texts().empty());
}

} // namespace
