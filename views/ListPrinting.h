#pragma once

#include <functional>

class CVelDoc;
class QPrinter;
class QWidget;

// The catalogue's contact sheet on paper: Print (with the dialog), Print Direct and Print
// Preview, each starting from the printer Print Setup configured, if any.
class ListPrinting {
public:
    // The printer that Print Setup configured, if any; else each print starts from the default
    // printer.
    void SetPrinterSource(std::function<QPrinter*()> source) {
        m_printerSource = std::move(source);
    }

    void Print(const CVelDoc& document, QWidget* parent) const;
    void PrintDirect(const CVelDoc& document) const;
    void PrintPreview(const CVelDoc& document, QWidget* parent) const;

private:
    QPrinter& PrinterFor(const CVelDoc& document, QPrinter& local) const;
    static void PrintOrReport(const CVelDoc& document, QPrinter& printer);

    std::function<QPrinter*()> m_printerSource;
};
