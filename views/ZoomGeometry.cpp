/*
 * Turns a picture size, a client size and a zoom into a rectangle and scroll position, storing
 * nothing between calls. Fit derives the zoom from the client, while AtZoom takes it as given and
 * lets Place settle each axis by itself. ZoomAbout works out the scroll that holds a point still
 * and passes it to AtZoom, which applies the limits. StepZoom only picks the next zoom value.
 */
#include "views/ZoomGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<double, 17> kLadder = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3,
                                            1.0 / 2,  2.0 / 3,  1.0,     1.5,     2.0,     3.0,
                                            4.0,      6.0,      8.0,     12.0,    16.0};
// A zoom this close to a rung is on it, so that steps after a zoom about a point or a fit that
// came out a hair off a rung do not stop short.
constexpr double kOnRung = 1e-6;

// One direction of the placement: the picture's extent centred when it fits, else scrolled.
void Place(int extent, int client, int wantedScroll, int& origin, int& scroll, int& maxScroll) {
    // With a client of 800, an extent of 300 gets origin 250; an extent of 1000 with a wanted
    // scroll of 500 is held to 200, giving origin -200.
    if (extent <= client) {
        origin = static_cast<int>((client - extent) * 0.5);
        scroll = 0;
        maxScroll = 0;
        return;
    }
    maxScroll = extent - client;
    scroll = std::clamp(wantedScroll, 0, maxScroll);
    origin = -scroll;
}

} // namespace

ZoomGeometry::Placement ZoomGeometry::Fit(const Scene& scene, bool neverEnlarge) {
    Placement placement;
    const int w = scene.imageWidth;
    const int h = scene.imageHeight;
    // An undecodable picture reads 0 x 0, and 0 / 0 has no shape to keep.
    if (w <= 0 || h <= 0)
        return placement;
    const int cw = scene.clientWidth;
    const int ch = scene.clientHeight;
    // The client is logical, so it is scaled to device pixels first: 800 x 600 at ratio 2 holds a
    // 1500 x 1000 picture at zoom 1.
    if (neverEnlarge && w <= cw * scene.ratio && h <= ch * scene.ratio)
        return AtZoom(scene, 1.0, 0, 0);
    const double heightPerWidth = static_cast<double>(h) / w;
    const double widthPerHeight = static_cast<double>(w) / h;
    // The longer side is tried first and the other side takes over if the result overflows: 2000 x
    // 1000 in 1000 x 400 gives 1000 x 500, too high, so it becomes 800 x 400.
    if (w > h) {
        placement.width = cw;
        placement.height = static_cast<int>(heightPerWidth * cw);
        if (placement.height > ch) {
            placement.height = ch;
            placement.width = static_cast<int>(widthPerHeight * ch);
        }
    } else {
        placement.height = ch;
        placement.width = static_cast<int>(widthPerHeight * ch);
        if (placement.width > cw) {
            placement.width = cw;
            placement.height = static_cast<int>(heightPerWidth * cw);
        }
    }
    placement.y = static_cast<int>((ch - placement.height) * 0.5);
    placement.x = static_cast<int>((cw - placement.width) * 0.5);
    placement.zoom = placement.width * scene.ratio / w;
    return placement;
}

ZoomGeometry::Placement ZoomGeometry::AtZoom(const Scene& scene, double zoom, int scrollX,
                                             int scrollY) {
    Placement placement;
    if (scene.imageWidth <= 0 || scene.imageHeight <= 0 || zoom <= 0)
        return placement;
    placement.zoom = zoom;
    const double perLogical = zoom / scene.ratio;
    // A thin picture could round to 0 at a small zoom; at least 1 keeps it visible and gives
    // ZoomAbout a size to divide by.
    placement.width = std::max(1, static_cast<int>(std::lround(scene.imageWidth * perLogical)));
    placement.height = std::max(1, static_cast<int>(std::lround(scene.imageHeight * perLogical)));
    Place(placement.width, scene.clientWidth, scrollX, placement.x, placement.scrollX,
          placement.maxScrollX);
    Place(placement.height, scene.clientHeight, scrollY, placement.y, placement.scrollY,
          placement.maxScrollY);
    return placement;
}

ZoomGeometry::Placement ZoomGeometry::ZoomAbout(const Scene& scene, const Placement& from,
                                                double zoom, int pointX, int pointY) {
    if (from.width <= 0 || from.height <= 0)
        return AtZoom(scene, zoom, 0, 0);
    // The picture point under the pointer, in picture pixels (fractions kept).
    const double pictureX = (pointX - from.x) * static_cast<double>(scene.imageWidth) / from.width;
    const double pictureY =
        (pointY - from.y) * static_cast<double>(scene.imageHeight) / from.height;
    const double perLogical = zoom / scene.ratio;
    // Picture point 500 under pointer 300 at zoom 2, ratio 1, needs scroll 500 * 2 - 300 = 700.
    // AtZoom may clamp this, and then the point shifts.
    const auto scrollX = static_cast<int>(std::lround(pictureX * perLogical - pointX));
    const auto scrollY = static_cast<int>(std::lround(pictureY * perLogical - pointY));
    return AtZoom(scene, zoom, scrollX, scrollY);
}

double ZoomGeometry::StepZoom(double zoom, int steps) {
    for (; steps > 0; --steps) {
        // From 0.9, two steps up give 1.0 and then 1.5.
        const auto next = std::find_if(kLadder.begin(), kLadder.end(),
                                       [zoom](double rung) { return rung > zoom * (1 + kOnRung); });
        // Past the last rung the zoom stays put: 20 remains 20 instead of dropping to 16 on a step
        // in.
        zoom = next == kLadder.end() ? std::max(zoom, kMaxZoom) : *next;
    }
    for (; steps < 0; ++steps) {
        const auto next = std::find_if(kLadder.rbegin(), kLadder.rend(),
                                       [zoom](double rung) { return rung < zoom * (1 - kOnRung); });
        zoom = next == kLadder.rend() ? std::min(zoom, kMinZoom) : *next;
    }
    return zoom;
}
