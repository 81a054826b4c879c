/*
 * Fills the shell's view table with lambdas over the real catalogue list and image viewer. The
 * shell sees plain QWidget pointers, so lambdas that take a view first cast it back to its
 * concrete class. Building the table also sets the key list shared by all image viewers.
 */
#include "app/ViewKit.h"

#include "app/ResourceTables.h"
#include "views/CImageViewer.h"
#include "views/CVelView.h"
#include "views/ContactSheetPrinter.h"
#include "views/QtText.h"
#include "views/Resource.h"

ViewKit MakeVelViewKit() {
    // The full-screen window takes the image windows' keys as the main window does.
    CImageViewer::KeyTable keys;
    for (const auto& accelerator : resources::Accelerators(IDR_IMAGETYPE))
        keys.emplace_back(QKeySequence(ToQString(accelerator.key)), accelerator.commandId);
    // Full screen and the slideshow have keys everywhere, the list included.
    for (const auto& accelerator : resources::Accelerators(IDR_MAINFRAME)) {
        // Only these two commands come from the everywhere table; its other shortcuts stay out of
        // the full-screen window's keys.
        if (accelerator.commandId == ID_VIEW_FULL_SCREEN ||
            accelerator.commandId == ID_VIEW_SLIDESHOW)
            keys.emplace_back(QKeySequence(ToQString(accelerator.key)), accelerator.commandId);
    }
    CImageViewer::SetWindowKeys(std::move(keys));
    ViewKit kit;
    kit.makeCatalogueView = [](IImageWindowHost& host) -> QWidget* {
        auto* view = new CVelView;
        view->SetImageWindowHost(&host);
        return view;
    };
    // The viewer is returned without a parent or a picture; setPicture supplies the picture later.
    kit.makeImageView = [](IImageWindowHost& host) -> QWidget* {
        auto* viewer = new CImageViewer;
        viewer->SetImageWindowHost(&host);
        return viewer;
    };
    kit.getPicture = [](QWidget* view) -> CPicture* {
        auto* viewer = qobject_cast<CImageViewer*>(view);
        // The cast gives null for another kind of view, which then counts as having no picture.
        return viewer ? viewer->GetPicture() : nullptr;
    };
    kit.setPicture = [](QWidget* view, CPicture* picture) {
        if (auto* viewer = qobject_cast<CImageViewer*>(view))
            viewer->SetPicture(picture);
    };
    kit.printCatalogue = [](CVelDoc& document, QPrinter& printer) {
        return ContactSheetPrinter::Print(document, printer);
    };
    kit.setPrinterSource = [](QWidget* view, std::function<QPrinter*()> printer) {
        if (auto* list = qobject_cast<CVelView*>(view))
            list->SetPrinterSource(std::move(printer));
    };
    return kit;
}
