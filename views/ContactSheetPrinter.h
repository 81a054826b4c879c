#pragma once

class CVelDoc;
class QPrinter;

// Prints a catalogue as a contact sheet: its name, then its thumbnails in list order in a grid
// with their file names and descriptions, on as many pages as they need.
class ContactSheetPrinter {
public:
    // What the user is told when Print fails.
    static constexpr const char* kPrintFailed = "The contact sheet could not be printed.";

    // False when the printer could not be started.
    static bool Print(const CVelDoc& document, QPrinter& printer);
    // The pages Print makes for the document on the printer.
    static int PageCount(const CVelDoc& document, const QPrinter& printer);
};
