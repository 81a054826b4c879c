/*
 * Puts the zoom commands of an image window on its canvas and keeps the never-enlarge setting
 * alike in all of them. Each ViewerZoom enters itself in a shared list on construction and leaves
 * it on destruction. SetNeverEnlarge walks that list, so the changed callbacks must not create or
 * destroy a ViewerZoom.
 */
#include "views/ViewerZoom.h"

#include "views/CommandSet.h"
#include "views/PictureCanvas.h"
#include "views/Resource.h"
#include "views/ZoomGeometry.h"

#include <algorithm>
#include <vector>

namespace {

// Fit shows a small picture at 100 %, as other viewers do, until the user asks otherwise.
bool g_neverEnlarge = true;

// Every image window's zoom, which the one setting reaches.
std::vector<ViewerZoom*>& Zooms() {
    static std::vector<ViewerZoom*> zooms;
    return zooms;
}

} // namespace

ViewerZoom::ViewerZoom(PictureCanvas& canvas, Loupe::FullPixels fullPixels,
                       std::function<void()> changed)
    : m_canvas(canvas), m_changed(std::move(changed)) {
    // Z held shows the picture at 100 % under the pointer.
    new Loupe(&m_canvas, std::move(fullPixels));
    // SetNeverEnlarge reaches only zooms already in the list, so a new one takes over the present
    // setting here.
    m_canvas.SetNeverEnlarge(g_neverEnlarge);
    Zooms().push_back(this);
}

ViewerZoom::~ViewerZoom() {
    std::erase(Zooms(), this);
}

void ViewerZoom::SetNeverEnlarge(bool neverEnlarge) {
    g_neverEnlarge = neverEnlarge;
    for (ViewerZoom* zoom : Zooms()) {
        // The canvas comes first, so that the callback finds the new setting in force.
        zoom->m_canvas.SetNeverEnlarge(neverEnlarge);
        zoom->m_changed();
    }
}

bool ViewerZoom::GetNeverEnlarge() {
    return g_neverEnlarge;
}

QSize ViewerZoom::GetFitSize() const {
    // Widget sizes are in logical pixels: a viewport of 800 by 600 at a ratio of 1.5 gives 1200 by
    // 900.
    return m_canvas.viewport()->size() * m_canvas.viewport()->devicePixelRatioF();
}

void ViewerZoom::AddCommands(CommandSet& commands) {
    // The commands' functions hold this pointer, so they must not run once the zoom is destroyed.
    const auto hasSize = [this] { return !m_canvas.GetPictureSize().isEmpty(); };
    commands.Add(ID_VIEW_ZOOM_IN, [this] { m_canvas.ZoomIn(); }).EnabledWhen([this, hasSize] {
        return hasSize() && m_canvas.GetZoom() < ZoomGeometry::kMaxZoom;
    });
    commands.Add(ID_VIEW_ZOOM_OUT, [this] { m_canvas.ZoomOut(); }).EnabledWhen([this, hasSize] {
        return hasSize() && m_canvas.GetZoom() > ZoomGeometry::kMinZoom;
    });
    commands.Add(ID_VIEW_ZOOM_FIT, [this] { m_canvas.ZoomToFit(); })
        .EnabledWhen(hasSize)
        .CheckedWhen([this] { return m_canvas.IsFitted(); });
    commands.Add(ID_VIEW_ZOOM_100, [this] { m_canvas.ZoomTo(1.0); })
        .EnabledWhen(hasSize)
        .CheckedWhen([this] { return !m_canvas.IsFitted() && m_canvas.GetZoom() == 1.0; });
    commands.Add(ID_VIEW_NEVER_ENLARGE, [] { SetNeverEnlarge(!g_neverEnlarge); }).CheckedWhen([] {
        return g_neverEnlarge;
    });
}
