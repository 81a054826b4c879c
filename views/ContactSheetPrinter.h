#pragma once

#include "framework/Translation.h"

#include <QString>

#include <memory>
#include <vector>

class CPicture;
class CVelDoc;
class QPrinter;
struct RgbImage;

// Prints a catalogue as a contact sheet: its name, then its thumbnails in list order in a grid
// with their file names and descriptions, on as many pages as they need.
class ContactSheetPrinter {
public:
    // What the user is told when Print fails.
    static constexpr const char* kPrintFailed = N_("The contact sheet could not be printed.");
    // No side of the sheet is printed closer to the paper's edge: many printers cannot print
    // nearer, and a sheet in a binder keeps its pictures clear of the holes.
    static constexpr double kMinimumMarginMillimetres = 12.0;

    // False when the printer could not be started. Widens the printer's margins to the minimum
    // and names the print job (a PDF's title) after the catalogue.
    static bool Print(const CVelDoc& document, QPrinter& printer);
    // The pages Print makes for the document on the printer.
    static int PageCount(const CVelDoc& document, const QPrinter& printer);

    // The catalogue's name, or its directory while it has none: the sheet's title and the
    // print job's name.
    static QString Title(const CVelDoc& document);
    // The header's texts from the top: the title, the directory under a name (never the
    // directory twice), the page number.
    static std::vector<QString> HeaderTexts(const CVelDoc& document, int page, int pageCount);
    // The thumbnail drawn for a picture in a box `devicePixels` wide on the printer: from the
    // 400-pixel thumbnail, decoded no larger than the box needs, or the 100-pixel one when there
    // is no larger. None when the picture has no thumbnail.
    static std::shared_ptr<const RgbImage> Thumbnail(const CPicture& picture, int devicePixels);
};
