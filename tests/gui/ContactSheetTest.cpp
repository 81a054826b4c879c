/*
 * Prints catalogues as contact sheets to PDF files in a temporary directory and checks the files
 * by searching their bytes for page objects and title. Parameterised tests call
 * ContactSheetPrinter directly for page counts, ranges, margins, thumbnail resolution and header
 * texts, while ListPrinting runs the list view's print commands with a printer the fixture
 * supplies. One test looks at the layout arithmetic alone. The printer has to be fully set up
 * before the print call, and some tests read it again afterwards, because printing adjusts the
 * margins on the printer itself.
 */
#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/TestRows.h"
#include "views/CVelView.h"
#include "views/ContactSheetLayout.h"
#include "views/ContactSheetPrinter.h"
#include "views/Resource.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Page objects of a PDF file ("/Type /Pages" is the page tree, not a page).
int CountPdfPages(const std::string& path) {
    // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset the
    // conversion. The search finds page objects only as long as they stand uncompressed in the
    // file.
    const QString pdf = QString::fromLatin1(fixtures::ReadText(path));
    return static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")));
}

// Names the pictures p0.jpg, p1.jpg and so on without writing those files: page counts depend on
// the number of pictures, not on what they show. Thumbnails are deferred accordingly.
void AddPictures(GuiCatalogue& catalogue, int count) {
    for (int i = 0; i < count; ++i)
        catalogue.doc.AddPicture(std::make_unique<CPicture>(
            catalogue.dir.File("p" + std::to_string(i) + ".jpg"), "picture " + std::to_string(i),
            CPicture::Thumbnails::Defer));
}

// A4 with half-inch margins, printing to a PDF file.
void SetUpPdf(QPrinter& printer, const std::string& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // 36 points are half an inch, or 12.7 mm. That is just above the 12 mm minimum tested further
    // down, so printing leaves these margins alone.
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    printer.setOutputFileName(QString::fromStdString(path));
}

// With 16 cells to a page, pages is the number of pictures divided by 16 and rounded up, but at
// least 1.
struct SheetCase {
    int pictures;
    int pages;
};

class ContactSheet : public ::testing::TestWithParam<SheetCase> {};

// An A4 page with half-inch margins holds 4 columns and 4 rows of cells.
TEST_P(ContactSheet, PrintsToPdfOnAsManyPagesAsTheThumbnailsNeed) {
    const SheetCase& c = GetParam();
    GuiCatalogue catalogue({});
    AddPictures(catalogue, c.pictures);
    catalogue.doc.SetName("Harbour");
    QPrinter printer(QPrinter::HighResolution);
    const std::string output = catalogue.dir.File("sheet.pdf");
    SetUpPdf(printer, output);

    // The count is computed before anything is printed and then compared with the pages really
    // found in the file, so the two cannot drift apart unnoticed.
    EXPECT_EQ(ContactSheetPrinter::PageCount(catalogue.doc, printer), c.pages);
    ASSERT_TRUE(ContactSheetPrinter::Print(catalogue.doc, printer));
    EXPECT_EQ(CountPdfPages(output), c.pages);
}

// The rows sit on the page boundaries: 16 pictures fill one page exactly, the 17th opens a second,
// and 33 are two full pages and one picture more. An empty catalogue still prints a page.
INSTANTIATE_TEST_SUITE_P(Counts, ContactSheet,
                         ::testing::Values(SheetCase{0, 1}, SheetCase{1, 1}, SheetCase{16, 1},
                                           SheetCase{17, 2}, SheetCase{33, 3}));

// Both ends count from 1 and belong to the range; pages is what remains of it within the three
// pages there are.
struct RangeCase {
    int from;
    int to;
    int pages;
};

class ContactSheetRange : public ::testing::TestWithParam<RangeCase> {};

// 40 pictures take three pages; a range chosen in the print dialog prints only its pages.
TEST_P(ContactSheetRange, PrintsOnlyThePagesAskedFor) {
    const RangeCase& c = GetParam();
    GuiCatalogue catalogue({});
    AddPictures(catalogue, 40);
    QPrinter printer(QPrinter::HighResolution);
    const std::string output = catalogue.dir.File("range.pdf");
    SetUpPdf(printer, output);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(c.from, c.to);
    ASSERT_TRUE(ContactSheetPrinter::Print(catalogue.doc, printer));
    EXPECT_EQ(CountPdfPages(output), c.pages);
}

// From 2 to 3 gives two pages and from 2 to 2 gives one. From 3 to 9 runs past the end and is cut
// to page 3 alone, and from 1 to 3 is the whole sheet.
INSTANTIATE_TEST_SUITE_P(Ranges, ContactSheetRange,
                         ::testing::Values(RangeCase{2, 3, 2}, RangeCase{2, 2, 1},
                                           RangeCase{3, 9, 1}, RangeCase{1, 3, 3}));

// The list's print commands print through the printer Print Setup configured.
class ListPrinting : public ::testing::Test {
protected:
    // 17 pictures make a two-page sheet, the smallest that shows whether all pages were printed.
    // The view joins the document before its initial update, which builds on that document.
    ListPrinting() {
        AddPictures(catalogue, 17);
        SetUpPdf(printer, output);
        catalogue.doc.AddView(&view);
        view.OnInitialUpdate();
        // Hands out the address of the member, so a test may still change the range or the output
        // file after construction and the command will print with the change.
        view.SetPrinterSource([this] { return &printer; });
    }
    // The document was given a bare pointer to the view by AddView, so the view is detached before
    // either of them is destroyed.
    ~ListPrinting() override { view.DetachFromDocument(); }

    // Has to come before output, whose initialiser asks this catalogue's directory for a path.
    GuiCatalogue catalogue{{}};
    QPrinter printer{QPrinter::HighResolution};
    const std::string output = catalogue.dir.File("list.pdf");
    CVelView view;
};

TEST_F(ListPrinting, PrintWithoutDialogPrintsTheSheet) {
    EXPECT_TRUE(view.GetCommands().Run(ID_FILE_PRINT_DIRECT));
    EXPECT_EQ(CountPdfPages(output), 2);
    EXPECT_TRUE(catalogue.prompt.GetShown().empty());
}

TEST_F(ListPrinting, PrintDialogOkPrintsTheSheet) {
    // Registered before the command runs, because the dialog opens and closes within Run; without
    // an answer the test would wait in it.
    WhenShown<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
    EXPECT_TRUE(view.GetCommands().Run(ID_FILE_PRINT));
    EXPECT_EQ(CountPdfPages(output), 2);
}

TEST_F(ListPrinting, ARangeChosenForOnePrintIsNotTheNextOnes) {
    // Stands for a range left on the printer by an earlier print. If it were still obeyed, the
    // file would hold one page instead of both.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    EXPECT_TRUE(view.GetCommands().Run(ID_FILE_PRINT_DIRECT));
    EXPECT_EQ(CountPdfPages(output), 2);
}

TEST_F(ListPrinting, PreviewShowsTheSheetsPages) {
    // Starts at -1, so that a dialog that was not shown, or had no preview widget, differs from a
    // preview without pages.
    int previewPages = -1;
    WhenShown<QPrintPreviewDialog>([&previewPages](QPrintPreviewDialog& dialog) {
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
            // Has the widget generate its pages now, so that pageCount does not depend on when it
            // would have painted by itself.
            preview->updatePreview();
            previewPages = preview->pageCount();
        }
        // Closes the dialog even when the preview widget was not found; otherwise Run would not
        // return.
        dialog.reject();
    });
    EXPECT_TRUE(view.GetCommands().Run(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(previewPages, 2);
}

TEST_F(ListPrinting, PrinterThatCannotStartIsReported) {
    // The directories in this path do not exist, so the output file cannot be created. The result
    // of Run is left unchecked; what counts is the message to the user.
    printer.setOutputFileName(QString::fromStdString(catalogue.dir.File("missing/dir/list.pdf")));
    view.GetCommands().Run(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(catalogue.prompt.Texts(),
              std::vector<std::string>{"The contact sheet could not be printed."});
}

// 523 by 770 points is an A4 page of 595 by 842 less 36 on each side. Cells are numbered row by
// row, so with four columns cell 4 starts the second row and cell 15 is the last on the page.
TEST(ContactSheetLayout, FillsRowsFromTheLeftUnderTheHeader) {
    const auto layout = ContactSheetLayout::ForPage(523, 770);
    EXPECT_EQ(layout.columns, 4);
    EXPECT_EQ(layout.rows, 4);
    EXPECT_DOUBLE_EQ(layout.CellRect(0).top(), ContactSheetLayout::kHeaderHeight);
    EXPECT_LT(layout.CellRect(0).left(), layout.CellRect(1).left());
    EXPECT_DOUBLE_EQ(layout.CellRect(4).left(), 0);
    EXPECT_GT(layout.CellRect(4).top(), layout.CellRect(3).top());
    // The tiny allowance covers floating-point rounding in the position of the fourth column.
    EXPECT_LE(layout.CellRect(15).right(), 523.0 + 1e-9);
    EXPECT_LE(layout.CellRect(15).bottom(), 770.0);
    // A page narrower than a cell still takes one column.
    EXPECT_EQ(ContactSheetLayout::ForPage(50, 100).PerPage(), 1);
}

// A sheet worth printing: margins a printer can print and a binder leaves clear, sharp
// thumbnails, the catalogue's name once, and a PDF titled after the catalogue rather than
// "pictures.xml".
struct MarginCase {
    // Each printed margin is the larger of the one set and 12 mm, taken side by side: in
    // OneSideNarrow only the top is raised, from 5 to 12, and the 30 on the right stays.
    const char* name;
    QMarginsF set; // millimetres
    QMarginsF printed;
};

class ContactSheetMargins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(ContactSheetMargins, AreAtLeastTwelveMillimetres) {
    GuiCatalogue catalogue({});
    AddPictures(catalogue, 3);
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, catalogue.dir.File("margins.pdf"));
    // Replaces the half-inch margins of SetUpPdf, so it has to follow that call.
    printer.setPageMargins(GetParam().set, QPageLayout::Millimeter);
    ASSERT_TRUE(ContactSheetPrinter::Print(catalogue.doc, printer));
    // Read from the printer after printing, because Print writes the widened margins back to its
    // page layout.
    const QMarginsF printed = printer.pageLayout().margins(QPageLayout::Millimeter);
    const QMarginsF expected = GetParam().printed;
    // A tenth of a millimetre allows for the rounding between millimetres and points.
    EXPECT_NEAR(printed.left(), expected.left(), 0.1);
    EXPECT_NEAR(printed.top(), expected.top(), 0.1);
    EXPECT_NEAR(printed.right(), expected.right(), 0.1);
    EXPECT_NEAR(printed.bottom(), expected.bottom(), 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Margins, ContactSheetMargins,
    ::testing::Values(MarginCase{"None", {0, 0, 0, 0}, {12, 12, 12, 12}},
                      MarginCase{"TenPoints", {3.5, 3.5, 3.5, 3.5}, {12, 12, 12, 12}},
                      MarginCase{"WiderKept", {20, 15, 20, 25}, {20, 15, 20, 25}},
                      MarginCase{"OneSideNarrow", {12, 5, 30, 12}, {12, 12, 30, 12}}),
    RowName);

// The expected width is the smaller of the box's and the file's: a box of 200 pixels gets 200, but
// one of 834 gets 400 from the large thumbnail, or 100 without it. A thumbnail is not enlarged to
// fill the box.
struct ResolutionCase {
    const char* name;
    int devicePixels; // the thumbnail box's width on the printer
    bool withLargeThumbnail;
    int width;
};

class ContactSheetThumbnail : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ContactSheetThumbnail, ComesFromTheLargestThumbnailAtThePrintersResolution) {
    const ResolutionCase& row = GetParam();
    GuiCatalogue catalogue({"harbour.jpg"}, 800, 600);
    // The thumbnail files have to be on disk before one of them is removed below; a later finish
    // could make it again.
    catalogue.doc.FinishThumbnails();
    const CPicture& picture = *catalogue.Picture("harbour");
    if (!row.withLargeThumbnail)
        std::filesystem::remove(picture.GetThumbFullPath(CPicture::kThumb400));
    const auto thumbnail = ContactSheetPrinter::Thumbnail(picture, row.devicePixels);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->width, row.width);
    // The source is 800 by 600, so each thumbnail keeps the ratio 4 to 3: a width of 400 goes with
    // a height of 300.
    EXPECT_EQ(thumbnail->height, row.width * 3 / 4);
}

// A 100-point box: 100 dots at 72 dpi, 200 at 144, 834 at 600.
INSTANTIATE_TEST_SUITE_P(
    Resolutions, ContactSheetThumbnail,
    ::testing::Values(ResolutionCase{"Screen", 100, true, 100},
                      ResolutionCase{"HundredFortyFourDpi", 200, true, 200},
                      ResolutionCase{"SixHundredDpiTakesTheWholeLargeFile", 834, true, 400},
                      ResolutionCase{"WithoutTheLargeFileTheSmallOne", 834, false, 100}),
    RowName);

struct HeaderCase {
    const char* name;
    std::string catalogueName;
    std::vector<QString> texts; // DIR for the catalogue's directory
};

class ContactSheetHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ContactSheetHeader, NamesTheCatalogueOnce) {
    GuiCatalogue catalogue({});
    catalogue.doc.SetName(GetParam().catalogueName);
    // A copy, because the test parameter is constant and DIR can be filled in only once the
    // temporary directory exists.
    std::vector<QString> expected = GetParam().texts;
    for (QString& text : expected)
        text.replace("DIR", QString::fromStdString(catalogue.dir.Path()));
    // The page index counts from 0 while the header counts from 1, so index 1 of 3 reads "Page 2
    // of 3".
    EXPECT_EQ(ContactSheetPrinter::HeaderTexts(catalogue.doc, 1, 3), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ContactSheetHeader,
    ::testing::Values(HeaderCase{"Named", "Harbour", {"Harbour", "DIR", "Page 2 of 3"}},
                      HeaderCase{"UnnamedShowsTheDirectoryOnce", "", {"DIR", "Page 2 of 3"}}),
    RowName);

// The PDF's document information holds the title as UTF-16 text.
bool PdfHasTitle(const std::string& path, const QString& title) {
    const std::string pdf = fixtures::ReadText(path);
    // Begins with the byte order mark for big-endian text; each character then adds its high byte
    // before its low one, so "H" becomes 00 48. The bytes are appended singly because a zero byte
    // would end a C string.
    std::string utf16 = "\xFE\xFF";
    for (const QChar c : title) {
        utf16 += static_cast<char>(c.unicode() >> 8);
        utf16 += static_cast<char>(c.unicode() & 0xFF);
    }
    // The key and the text are looked for separately, so this shows that both are in the file, not
    // that they stand side by side.
    return pdf.find("/Title") != std::string::npos && pdf.find(utf16) != std::string::npos;
}

TEST(ContactSheetPdf, IsTitledAfterTheCatalogue) {
    GuiCatalogue catalogue({});
    AddPictures(catalogue, 2);
    catalogue.doc.SetName("Harbour");
    QPrinter printer(QPrinter::HighResolution);
    const std::string output = catalogue.dir.File("titled.pdf");
    SetUpPdf(printer, output);
    // A name set beforehand, which Print has to replace with the catalogue's; the second check
    // below fails if it survives.
    printer.setDocName("pictures.xml");
    ASSERT_TRUE(ContactSheetPrinter::Print(catalogue.doc, printer));
    EXPECT_TRUE(PdfHasTitle(output, "Harbour"));
    EXPECT_FALSE(PdfHasTitle(output, "pictures.xml"));
}

} // namespace
