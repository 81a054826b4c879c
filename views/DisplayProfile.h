#pragma once

#include <cstdint>
#include <vector>

// The display's ICC profile as colour managers (colord, GNOME's and KDE's settings) publish it
// on X11: the _ICC_PROFILE property of the first screen's root window, as the ICC Profiles in X
// convention names it. None where no colour manager set one, or where Vel is not on X11
// (offscreen, a Wayland session without XWayland): the display is then taken as sRGB.
class DisplayProfile {
public:
    static std::vector<std::uint8_t> ReadFromX11();
    // Reads the display's profile and has the image windows convert to it.
    static void Apply();
};
