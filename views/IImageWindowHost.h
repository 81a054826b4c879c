#pragma once

#include <vector>

class CVelDoc;
class CPicture;

// What the catalogue list needs of the main window: image windows for its pictures. The main
// frame implements it, so views/ never depends on app/.
class IImageWindowHost {
public:
    virtual ~IImageWindowHost() = default;
    // Brings an existing image window of the picture forward, or makes a new one.
    virtual void OpenImageWindow(CVelDoc& document, CPicture& picture) = 0;
    // Opens each picture; two or more new windows are placed in a grid.
    virtual void OpenImageWindows(CVelDoc& document, const std::vector<CPicture*>& pictures) = 0;
};
