/*
 * Builds what the window tests share: a scanned catalogue of generated JPEG files, viewers opened
 * in MDI frames, and hosts and dialogs that record calls or give scripted answers.
 */
#include "GuiCatalogue.h"

#include "support/Fixtures.h"
#include "views/CImageViewer.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

GuiCatalogue::GuiCatalogue(const std::vector<std::string>& fileNames, int width, int height) {
    for (const std::string& name : fileNames)
        fixtures::WriteJpeg(dir.File(name), width, height);
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    prompt.Clear();
}

// Loops over a copy, since detaching a view can change the document's own list.
GuiCatalogue::~GuiCatalogue() {
    // Views still attached leave before the document goes.
    for (CView* view : std::vector<CView*>(doc.GetViews()))
        view->DetachFromDocument();
}

QMdiSubWindow* OpenViewerFrame(QMdiArea& area, CVelDoc& doc, CPicture* picture, QSize clientSize) {
    auto* viewer = new CImageViewer;
    QMdiSubWindow* frame = area.addSubWindow(viewer);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(viewer, &QWidget::windowTitleChanged, frame, &QWidget::setWindowTitle);
    frame->show();
    // Measured once the frame is shown, so that clientSize goes to the viewer and the borders and
    // title bar come on top.
    const QSize chrome = frame->size() - viewer->size();
    frame->resize(clientSize + chrome);
    doc.AddView(viewer);
    viewer->OnInitialUpdate();
    viewer->SetPicture(picture);
    return frame;
}

// The setting is static and so shared by the viewers; the destructor sets it to true whatever it
// was before.
EnlargingFit::EnlargingFit() {
    CImageViewer::SetNeverEnlarge(false);
}

EnlargingFit::~EnlargingFit() {
    CImageViewer::SetNeverEnlarge(true);
}

CImageViewer* ViewerOf(QMdiSubWindow* frame) {
    return qobject_cast<CImageViewer*>(frame->widget());
}

void RecordingImageWindowHost::OpenImageWindow(CVelDoc&, CPicture& picture) {
    opened.push_back({&picture});
}

void RecordingImageWindowHost::OpenImageWindows(CVelDoc&, const std::vector<CPicture*>& pictures) {
    opened.push_back(pictures);
}

bool ScriptedDialogs::ShowDocumentProperties(std::string& name, std::string& description) {
    ++documentRuns;
    // With no script set, the run is still counted and the answer is Cancel.
    return onDocument ? onDocument(name, description) : false;
}

bool ScriptedDialogs::ShowImageInformation(ImageInfoFields& fields) {
    ++imageRuns;
    return onImage ? onImage(fields) : false;
}
