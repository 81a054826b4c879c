#pragma once

#include <functional>

class CPicture;
class CVelDoc;
class IImageWindowHost;
class QPrinter;
class QWidget;

// How the shell makes and reads the two kinds of view. Each view is a QWidget that also derives
// from CView (and ICommandTarget when it handles commands). The program fills this with the
// catalogue list and the image viewer; tests may fill it with small views of their own.
struct ViewKit {
    // The catalogue window's view.
    std::function<QWidget*(IImageWindowHost& host)> makeCatalogueView;
    // An image window's view, still without its picture.
    std::function<QWidget*(IImageWindowHost& host)> makeImageView;
    // The picture an image view shows, or nullptr (also for any other view).
    std::function<CPicture*(QWidget* view)> getPicture;
    // Hands a new image view its picture, right after its initial update.
    std::function<void(QWidget* view, CPicture* picture)> setPicture;
    // Prints a catalogue's contact sheet; false when nothing could be printed.
    std::function<bool(CVelDoc& document, QPrinter& printer)> printCatalogue;
    // Tells a catalogue view which printer File Print, Print Preview and Print Direct use.
    std::function<void(QWidget* view, std::function<QPrinter*()> printer)> setPrinterSource;
};

// The catalogue list and the image viewer of views/.
ViewKit MakeVelViewKit();
