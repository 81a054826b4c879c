#pragma once

#include "views/IImageWindowHost.h"

#include <vector>

class CChildFrame;
class CDocManager;
class CDocTemplate;
class CMainFrame;
class QMenu;
struct ViewKit;

// Moving among the main window's child windows: a catalogue's image windows (open one per
// picture, step to the next or previous, arrange them in a grid, close them all) and the Window
// menu's list of every window, with More Windows for those past the ninth.
class WindowNavigator : public IImageWindowHost {
public:
    WindowNavigator(CMainFrame& frame, CDocManager& docManager, const ViewKit& views);

    void SetImageTemplate(const CDocTemplate* imageTemplate) { m_pImageTemplate = imageTemplate; }

    void OpenImageWindow(CVelDoc& document, CPicture& picture) override;
    void OpenImageWindows(CVelDoc& document, const std::vector<CPicture*>& pictures) override;
    // The frame now showing the picture, or nullptr when no new window could be made.
    CChildFrame* OpenImageFrame(CVelDoc& document, CPicture& picture);
    void ArrangeFramesInGrid(const std::vector<CChildFrame*>& frames);

    // The Window menu's image-window commands, on the active window's document.
    void CloseAllImages();
    void NextImage();
    void PreviousImage();
    void ArrangeImages();

    // Replaces the items below the menu's first fixedCount with the open windows.
    void FillWindowMenu(QMenu& menu, int fixedCount);
    // Window > More Windows...: every child window by caption, the chosen one activated.
    void ChooseWindow();

private:
    // Activates the image window step places on from the active one, wrapping around.
    void StepImageWindow(int step);
    // The child windows not closing, in the order they were made.
    std::vector<CChildFrame*> OpenFrames() const;

    CMainFrame& m_frame;
    CDocManager& m_docManager;
    const ViewKit& m_views;
    const CDocTemplate* m_pImageTemplate = nullptr;
};
