#include "app/ViewKit.h"

#include "views/CImageViewer.h"
#include "views/CVelView.h"
#include "views/ContactSheetPrinter.h"

ViewKit MakeVelViewKit() {
    ViewKit kit;
    kit.makeCatalogueView = [](IImageWindowHost& host) -> QWidget* {
        auto* view = new CVelView;
        view->SetImageWindowHost(&host);
        return view;
    };
    kit.makeImageView = [](IImageWindowHost& host) -> QWidget* {
        auto* viewer = new CImageViewer;
        viewer->SetImageWindowHost(&host);
        return viewer;
    };
    kit.getPicture = [](QWidget* view) -> CPicture* {
        auto* viewer = qobject_cast<CImageViewer*>(view);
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
