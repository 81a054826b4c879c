#pragma once

// Where a picture lies in an image window, in the window's logical pixels: fitted to the window,
// or at a zoom and scrolled. A zoom counts device pixels per picture pixel, so zoom 1 puts one
// picture pixel on one screen pixel also on a screen of device pixel ratio 2.
class ZoomGeometry {
public:
    // The picture's size as shown and the window's client size; ratio: device pixels per
    // logical pixel.
    struct Scene {
        int imageWidth = 0;
        int imageHeight = 0;
        int clientWidth = 0;
        int clientHeight = 0;
        double ratio = 1.0;
    };
    struct Placement {
        double zoom = 0.0;
        // The picture's rectangle relative to the client's top left: negative when scrolled.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // How far the client is scrolled into the picture, and how far it can be.
        int scrollX = 0;
        int scrollY = 0;
        int maxScrollX = 0;
        int maxScrollY = 0;
        bool operator==(const Placement&) const = default;
    };

    static constexpr double kMinZoom = 1.0 / 16;
    static constexpr double kMaxZoom = 16.0;

    // The picture fills the client one way and is centred the other (the window's first view of
    // a picture). With neverEnlarge, a picture that fits at zoom 1 is shown at zoom 1, centred.
    // A picture without a size gives an empty placement.
    static Placement Fit(const Scene& scene, bool neverEnlarge);
    // At the zoom, scrolled as near to scrollX, scrollY as the sizes allow; centred in each
    // direction in which it is smaller than the client.
    static Placement AtZoom(const Scene& scene, double zoom, int scrollX, int scrollY);
    // At a new zoom with the picture point that was under (pointX, pointY) kept under it.
    static Placement ZoomAbout(const Scene& scene, const Placement& from, double zoom, int pointX,
                               int pointY);
    // The zoom steps away on the ladder from 1/16 to 16 (negative steps zoom out); a zoom
    // between two rungs goes to the next rung in that direction.
    static double StepZoom(double zoom, int steps);
};
