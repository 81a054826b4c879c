#pragma once

#include "views/Loupe.h"

#include <QSize>

#include <functional>

class CommandSet;
class PictureCanvas;

// An image window's zoom: fitted to the window (never enlarging a picture that fits at 100 %,
// one setting for every window), 100 %, in and out, and the loupe at 100 % under the pointer.
class ViewerZoom {
public:
    // `changed` runs when the never-enlarge setting changes what a command shows.
    ViewerZoom(PictureCanvas& canvas, Loupe::FullPixels fullPixels, std::function<void()> changed);
    ~ViewerZoom();
    ViewerZoom(const ViewerZoom&) = delete;
    ViewerZoom& operator=(const ViewerZoom&) = delete;

    // Zoom In, Zoom Out, Fit, 100 % and Never Enlarge.
    void AddCommands(CommandSet& commands);
    // The device pixels the fitted picture may take in the window.
    QSize GetFitSize() const;

    static void SetNeverEnlarge(bool neverEnlarge);
    static bool GetNeverEnlarge();

private:
    PictureCanvas& m_canvas;
    std::function<void()> m_changed;
};
