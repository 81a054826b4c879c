#pragma once

#include "catalogue/CVelDoc.h"
#include "catalogue/questions/IPropertiesDialogs.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "views/IImageWindowHost.h"

#include <QApplication>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CImageViewer;
class QMdiArea;
class QMdiSubWindow;

// A catalogue of small JPEG files in a temporary directory, scanned into a document, with the
// prompts recorded.
struct GuiCatalogue {
    explicit GuiCatalogue(const std::vector<std::string>& fileNames, int width = 40,
                          int height = 30);
    ~GuiCatalogue();

    CPicture* Picture(const std::string& baseName) const { return doc.FindPicture(baseName); }

    RecordingPrompt prompt;
    TempDir dir;
    CVelDoc doc;
};

// Image windows as the main window makes them: a frame in an MDI area holding a viewer that is a
// view of the document, its picture set after the initial update.
QMdiSubWindow* OpenViewerFrame(QMdiArea& area, CVelDoc& doc, CPicture* picture,
                               QSize clientSize = QSize(600, 400));
CImageViewer* ViewerOf(QMdiSubWindow* frame);

// Acts on the modal dialog once it runs, as a user would, so that exec() returns.
template <class Dialog> void WhenShown(std::function<void(Dialog&)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            act(*dialog);
        else
            WhenShown<Dialog>(act);
    });
}

// Fit enlarging a picture smaller than the window, as the user may choose (View > Never Enlarge
// off), for the scope's life.
struct EnlargingFit {
    EnlargingFit();
    ~EnlargingFit();
    EnlargingFit(const EnlargingFit&) = delete;
    EnlargingFit& operator=(const EnlargingFit&) = delete;
};

// Records what the list asks of the main window.
class RecordingImageWindowHost : public IImageWindowHost {
public:
    void OpenImageWindow(CVelDoc& document, CPicture& picture) override;
    void OpenImageWindows(CVelDoc& document, const std::vector<CPicture*>& pictures) override;

    std::vector<std::vector<CPicture*>> opened;
};

// Answers the property dialogs without showing them.
class ScriptedDialogs : public IPropertiesDialogs {
public:
    ScriptedDialogs() { SetPropertiesDialogs(this); }
    ~ScriptedDialogs() override { SetPropertiesDialogs(nullptr); }

    bool ShowDocumentProperties(std::string& name, std::string& description) override;
    bool ShowImageInformation(ImageInfoFields& fields) override;

    // Each edits the fields and answers OK (true) or Cancel (false).
    std::function<bool(std::string&, std::string&)> onDocument;
    std::function<bool(ImageInfoFields&)> onImage;
    int documentRuns = 0;
    int imageRuns = 0;
};
