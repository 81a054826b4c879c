#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "views/CVelView.h"
#include "views/ContactSheetLayout.h"
#include "views/ContactSheetPrinter.h"
#include "views/Resource.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Page objects of a PDF file ("/Type /Pages" is the page tree, not a page).
int CountPdfPages(const std::string& path) {
    const QString pdf = QString::fromLatin1(fixtures::ReadText(path));
    return static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")));
}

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
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    printer.setOutputFileName(QString::fromStdString(path));
}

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
    catalogue.doc.m_strName = "Harbour";
    QPrinter printer(QPrinter::HighResolution);
    const std::string output = catalogue.dir.File("sheet.pdf");
    SetUpPdf(printer, output);

    EXPECT_EQ(ContactSheetPrinter::PageCount(catalogue.doc, printer), c.pages);
    ASSERT_TRUE(ContactSheetPrinter::Print(catalogue.doc, printer));
    EXPECT_EQ(CountPdfPages(output), c.pages);
}

INSTANTIATE_TEST_SUITE_P(Counts, ContactSheet,
                         ::testing::Values(SheetCase{0, 1}, SheetCase{1, 1}, SheetCase{16, 1},
                                           SheetCase{17, 2}, SheetCase{33, 3}));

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

INSTANTIATE_TEST_SUITE_P(Ranges, ContactSheetRange,
                         ::testing::Values(RangeCase{2, 3, 2}, RangeCase{2, 2, 1},
                                           RangeCase{3, 9, 1}, RangeCase{1, 3, 3}));

// The list's print commands print through the printer Print Setup configured.
class ListPrinting : public ::testing::Test {
protected:
    ListPrinting() {
        AddPictures(catalogue, 17);
        SetUpPdf(printer, output);
        catalogue.doc.AddView(&view);
        view.OnInitialUpdate();
        view.SetPrinterSource([this] { return &printer; });
    }
    ~ListPrinting() override { view.DetachFromDocument(); }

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
    WhenShown<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
    EXPECT_TRUE(view.GetCommands().Run(ID_FILE_PRINT));
    EXPECT_EQ(CountPdfPages(output), 2);
}

TEST_F(ListPrinting, ARangeChosenForOnePrintIsNotTheNextOnes) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    EXPECT_TRUE(view.GetCommands().Run(ID_FILE_PRINT_DIRECT));
    EXPECT_EQ(CountPdfPages(output), 2);
}

TEST_F(ListPrinting, PreviewShowsTheSheetsPages) {
    int previewPages = -1;
    WhenShown<QPrintPreviewDialog>([&previewPages](QPrintPreviewDialog& dialog) {
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
            previewPages = preview->pageCount();
        }
        dialog.reject();
    });
    EXPECT_TRUE(view.GetCommands().Run(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(previewPages, 2);
}

TEST_F(ListPrinting, PrinterThatCannotStartIsReported) {
    printer.setOutputFileName(QString::fromStdString(catalogue.dir.File("missing/dir/list.pdf")));
    view.GetCommands().Run(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(catalogue.prompt.Texts(),
              std::vector<std::string>{"The contact sheet could not be printed."});
}

TEST(ContactSheetLayout, FillsRowsFromTheLeftUnderTheHeader) {
    const auto layout = ContactSheetLayout::ForPage(523, 770);
    EXPECT_EQ(layout.columns, 4);
    EXPECT_EQ(layout.rows, 4);
    EXPECT_DOUBLE_EQ(layout.CellRect(0).top(), ContactSheetLayout::kHeaderHeight);
    EXPECT_LT(layout.CellRect(0).left(), layout.CellRect(1).left());
    EXPECT_DOUBLE_EQ(layout.CellRect(4).left(), 0);
    EXPECT_GT(layout.CellRect(4).top(), layout.CellRect(3).top());
    EXPECT_LE(layout.CellRect(15).right(), 523.0 + 1e-9);
    EXPECT_LE(layout.CellRect(15).bottom(), 770.0);
    // A page narrower than a cell still takes one column.
    EXPECT_EQ(ContactSheetLayout::ForPage(50, 100).PerPage(), 1);
}

} // namespace
