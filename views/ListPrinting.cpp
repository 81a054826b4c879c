/*
 * Prints a catalogue's contact sheet in three ways that share one step: PrinterFor picks the
 * QPrinter and sets it up, then ContactSheetPrinter draws the pages. Each public method first
 * makes a local QPrinter on its stack, the fallback when the source is unset or gives null. Print
 * and PrintPreview run modal dialogs, so that local printer stays alive until they return.
 */
#include "views/ListPrinting.h"

#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "views/ContactSheetPrinter.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

// The result may refer to `local`, so it must not outlive the caller's variable. On a shared
// printer the name and range set here stay after the print.
QPrinter& ListPrinting::PrinterFor(const CVelDoc& document, QPrinter& local) const {
    QPrinter* shared = m_printerSource ? m_printerSource() : nullptr;
    QPrinter& printer = shared ? *shared : local;
    printer.setDocName(ContactSheetPrinter::Title(document));
    // A range chosen for one print is not the next print's: each starts from every page.
    printer.setPrintRange(QPrinter::AllPages);
    return printer;
}

void ListPrinting::PrintOrReport(const CVelDoc& document, QPrinter& printer) {
    if (!ContactSheetPrinter::Print(document, printer))
        ShowPrompt(Tr(ContactSheetPrinter::kPrintFailed));
}

void ListPrinting::Print(const CVelDoc& document, QWidget* parent) const {
    QPrinter local(QPrinter::HighResolution);
    QPrinter& printer = PrinterFor(document, local);
    QPrintDialog dialog(&printer, parent);
    // A range of pages can be asked for, within the sheet's pages.
    dialog.setMinMax(1, std::max(1, ContactSheetPrinter::PageCount(document, printer)));
    if (dialog.exec() == QDialog::Accepted)
        PrintOrReport(document, printer);
}

void ListPrinting::PrintDirect(const CVelDoc& document) const {
    QPrinter local(QPrinter::HighResolution);
    PrintOrReport(document, PrinterFor(document, local));
}

void ListPrinting::PrintPreview(const CVelDoc& document, QWidget* parent) const {
    QPrinter local(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&PrinterFor(document, local), parent);
    // The preview can ask for its pages more than once, after a change of page layout for
    // instance, and the whole sheet is drawn each time.
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, parent,
        [&document](QPrinter* target) { ContactSheetPrinter::Print(document, *target); });
    preview.exec();
}
