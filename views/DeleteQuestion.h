#pragma once

#include <string>
#include <vector>

class CPicture;

// The one question asked before pictures are deleted from the disk, by the list and by an image
// window alike. It names the picture (or the number of them) and its default answer is No, so a
// key pressed by habit deletes nothing.
class DeleteQuestion {
public:
    static std::string Text(const std::vector<CPicture*>& pictures);
    // True only when the user answered Yes.
    static bool Ask(const std::vector<CPicture*>& pictures);
};
