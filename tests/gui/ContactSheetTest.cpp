#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "views/ContactSheetLayout.h"
#include "views/ContactSheetPrinter.h"

#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Page objects of a PDF file ("/Type /Pages" is the page tree, not a page).
int CountPdfPages(const std::string& path) {
    const QString pdf = QString::fromLatin1(fixtures::ReadText(path));
    return static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")));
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
    for (int i = 0; i < c.pictures; ++i)
        catalogue.doc.AddPicture(std::make_unique<CPicture>(
            catalogue.dir.File("p" + std::to_string(i) + ".jpg"), "picture " + std::to_string(i),
            CPicture::Thumbnails::Defer));
    catalogue.doc.m_strName = "Harbour";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    const std::string output = catalogue.dir.File("sheet.pdf");
    printer.setOutputFileName(QString::fromStdString(output));

    EXPECT_EQ(ContactSheetPrinter::PageCount(catalogue.doc, printer), c.pages);
    ASSERT_TRUE(ContactSheetPrinter::Print(catalogue.doc, printer));
    EXPECT_EQ(CountPdfPages(output), c.pages);
}

INSTANTIATE_TEST_SUITE_P(Counts, ContactSheet,
                         ::testing::Values(SheetCase{0, 1}, SheetCase{1, 1}, SheetCase{16, 1},
                                           SheetCase{17, 2}, SheetCase{33, 3}));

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
