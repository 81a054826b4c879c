/*
 * Checks how camera records, RAW sizes and video facts travel from a picture's file into the Image
 * Information dialog, and how the date taken appears in the list's report. Some tests fill the
 * dialog's fields by hand to check the display alone; others write real files and let
 * PropertiesDialogs fill the fields from them. In both cases LoadControls must run after the
 * fields are set, as it turns them into labels. The last test reads the list through its model and
 * sorts it.
 */
#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "pictures/raw/RawFacts.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RawFixtures.h"
#include "support/TempDir.h"
#include "support/VideoFixtures.h"
#include "views/CImageInfoDlg.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/PropertiesDialogs.h"

#include <QLabel>

#include <gtest/gtest.h>

// Image Information shows, below the size grid, what the camera recorded; the report's Date
// Taken column shows when.
namespace {

// Leaves the lens unset, so that a test can check that a field without a value gets no label.
CameraRecord Record(std::optional<CameraRecord::Position> position) {
    CameraRecord record;
    record.dateTaken = "2024-06-12 14:03:22";
    record.camera = "Canon EOS 5D Mark IV";
    record.aperture = "f/2.8";
    record.position = position;
    return record;
}

// CameraLabel returns null for a field that is not shown; the text "(none)" turns that into a
// readable failure instead of a null dereference.
QString Shown(const CImageInfoDlg& dialog, const QString& field) {
    const QLabel* label = dialog.CameraLabel(field);
    return label ? label->text() : QString("(none)");
}

TEST(ImageInfoCamera, ShowsTheFieldsThePictureHasAndOnlyThose) {
    CImageInfoDlg dialog;
    dialog.m_fields.camera = Record(std::nullopt);
    dialog.LoadControls();
    EXPECT_EQ(Shown(dialog, "dateTaken"), "2024-06-12 14:03:22");
    EXPECT_EQ(Shown(dialog, "camera"), "Canon EOS 5D Mark IV");
    EXPECT_EQ(Shown(dialog, "aperture"), "f/2.8");
    EXPECT_EQ(dialog.CameraLabel("lens"), nullptr);
    EXPECT_EQ(dialog.CameraLabel("position"), nullptr);

    dialog.m_fields.camera.reset();
    // Loading the same dialog again must take away the labels of the record before.
    dialog.LoadControls();
    EXPECT_EQ(dialog.CameraLabel("dateTaken"), nullptr);
}

TEST(ImageInfoCamera, PositionIsInDegreesAndOpensTheMapHandler) {
    CImageInfoDlg dialog;
    std::vector<QString> opened;
    // Takes the place of the real opener, so that the link's address is recorded and no map
    // program starts.
    dialog.SetLinkOpener([&](const QString& url) { opened.push_back(url); });
    dialog.m_fields.camera = Record(CameraRecord::Position{-33.8600, 151.208333});
    dialog.LoadControls();
    QLabel* position = dialog.CameraLabel("position");
    ASSERT_NE(position, nullptr);
    // The label gives the size of the angle with a letter for the hemisphere, so -33.86 reads as
    // 33.860000 S; the geo address below keeps the minus sign.
    EXPECT_NE(position->text().indexOf(QString::fromUtf8("33.860000\u00B0 S, 151.208333\u00B0 E")),
              -1)
        << position->text().toStdString();
    // Sends the signal that a click on the link would send.
    emit position->linkActivated(CImageInfoDlg::GeoUri(*dialog.m_fields.camera->position));
    EXPECT_EQ(opened, (std::vector<QString>{"geo:-33.860000,151.208333"}));
}

TEST(ImageInfoCamera, TheRecordComesFromThePictureFile) {
    GuiCatalogue catalogue({"a.jpg"});
    CPicture* picture = catalogue.Picture("a");
    fixtures::MetadataFields fields;
    // EXIF holds the position as degrees, minutes and seconds in fractions: 48 + 51/60 gives 48.85
    // and 2 + 21/60 gives 2.35. The letters N and E keep both positive.
    fields.exif = {{"Exif.Photo.DateTimeOriginal", "2023:01:02 03:04:05"},
                   {"Exif.Image.Model", "DMC-GX8"},
                   {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                   {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 0/1"},
                   {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                   {"Exif.GPSInfo.GPSLongitude", "2/1 21/1 0/1"}};
    // Written after the scan, so the record has to come from the file as it is now, read when
    // FillCameraRecord runs.
    fixtures::WriteMetadata(picture->GetFullPath(), fields);
    ImageInfoFields info;
    info.pPicture = picture;
    PropertiesDialogs::FillCameraRecord(info);
    ASSERT_TRUE(info.camera);
    EXPECT_EQ(info.camera->dateTaken, "2023-01-02 03:04:05");
    EXPECT_EQ(info.camera->camera, "DMC-GX8");
    ASSERT_TRUE(info.camera->position);
    EXPECT_EQ(CImageInfoDlg::GeoUri(*info.camera->position), "geo:48.850000,2.350000");
}

// A RAW's own size below the picture's (its preview's), and a note where Vel cannot render the
// camera's sensor data.
TEST(ImageInfoCamera, ARawShowsItsSizeAndWhyOnlyItsPreviewIsShown) {
    TempDir dir;
    fixtures::DngOptions options;
    // Without a colour matrix the sensor data cannot be rendered, which is what brings up the note
    // checked at the end.
    options.colorMatrix = false;
    const std::string path = dir.File("IMG_0001.DNG");
    fixtures::WriteFile(path, fixtures::MakeDng(options));
    CPicture picture(path, "", CPicture::Thumbnails::Defer);
    ImageInfoFields info;
    info.pPicture = &picture;
    PropertiesDialogs::FillCameraRecord(info);
    CImageInfoDlg dialog;
    dialog.m_fields = info;
    dialog.LoadControls();
    EXPECT_EQ(Shown(dialog, "camera"), "Vel Fixture Camera");
    EXPECT_EQ(Shown(dialog, "rawSize"), "64 x 48");
    EXPECT_EQ(Shown(dialog, "rawNote"), RawFacts::kUnknownCamera);
}

TEST(ImageInfoCamera, AVideoShowsItsSizeAsShownItsLengthAndCodec) {
    TempDir dir;
    const std::string path = dir.File("portrait.mov");
    fixtures::VideoSpec spec;
    spec.seconds = 3;
    // A quarter turn swaps the sides, so the sizes checked below are those of the upright picture,
    // 240 wide and 320 high.
    spec.rotation = 90;
    spec.extra = {"-metadata", "creation_time=2024-05-01T10:20:30Z"};
    fixtures::WriteVideo(path, spec);
    CPicture picture(path, "");
    CImageInfoDlg dialog;
    dialog.m_fields.pPicture = &picture;
    PropertiesDialogs::FillSizes(dialog.m_fields);
    PropertiesDialogs::FillCameraRecord(dialog.m_fields);
    dialog.LoadControls();
    EXPECT_EQ(dialog.SizeLabel(0, false)->text(), "240");
    EXPECT_EQ(dialog.SizeLabel(0, true)->text(), "320");
    // The thumbnail is as tall as the video is shown.
    EXPECT_EQ(dialog.SizeLabel(2, false)->text(), "400");
    // The thumbnail keeps the turned proportions: 400 * 320 / 240 is 533.3, cut to 533.
    EXPECT_EQ(dialog.SizeLabel(2, true)->text(), "533");
    EXPECT_EQ(Shown(dialog, "duration"), "0:03");
    EXPECT_EQ(Shown(dialog, "codec"), "H.264");
    EXPECT_EQ(Shown(dialog, "dateTaken"), "2024-05-01 10:20:30");
}

TEST(ImageInfoCamera, ReportShowsAndSortsByTheDateTaken) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg", "c.jpg"});
    // The third picture, c, is left without a date on purpose, to test the fallback to the file's
    // time.
    for (const auto& [name, date] :
         {std::pair{"a", "2024:06:12 14:03:22"}, std::pair{"b", "2019:01:30 08:00:00"}}) {
        fixtures::MetadataFields fields;
        fields.exif = {{"Exif.Photo.DateTimeOriginal", date}};
        fixtures::WriteMetadata(catalogue.Picture(name)->GetFullPath(), fields);
    }
    CVelView list;
    catalogue.doc.AddView(&list);
    list.OnInitialUpdate();
    PictureListModel& model = *list.GetModel();
    EXPECT_EQ(model.headerData(PictureListModel::DateTakenColumn, Qt::Horizontal, Qt::DisplayRole)
                  .toString(),
              "Date Taken");
    // Reads the texts in the model's present row order, so the same helper shows the order after
    // each sort.
    const auto column = [&](int which) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, which).data().toString();
        return texts;
    };
    // A picture without a camera's date shows its file's time, as View > Sort by Date Taken
    // counts it.
    const QStringList dates = column(PictureListModel::DateTakenColumn);
    ASSERT_EQ(dates.size(), 3);
    EXPECT_EQ(dates[0], "2024-06-12 14:03:22");
    EXPECT_EQ(dates[1], "2019-01-30 08:00:00");
    EXPECT_EQ(dates[2], PictureListModel::DateText(catalogue.Picture("c")->GetDateTaken()));
    // Text with the year first compares as the times do, and c's file was written by this very
    // run, so its date comes after the one from 2024.
    EXPECT_GT(dates[2], dates[0]);
    model.sort(PictureListModel::DateTakenColumn, Qt::AscendingOrder);
    // By date, b is from 2019, a from 2024 and c from now.
    EXPECT_EQ(column(PictureListModel::FileColumn), QStringList({"b", "a", "c"}));
    model.sort(PictureListModel::DateTakenColumn, Qt::DescendingOrder);
    EXPECT_EQ(column(PictureListModel::FileColumn), QStringList({"c", "a", "b"}));
    // The list is destroyed before the catalogue, being declared later, so it leaves the document
    // while both still exist.
    list.DetachFromDocument();
}

} // namespace
