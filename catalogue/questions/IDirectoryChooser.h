#pragma once

#include <optional>
#include <string>

// Asks the user for the directory of a new catalogue. The GUI shows a folder chooser titled
// "Select Image Directory" that accepts only real directories; velcat and tests answer directly.
class IDirectoryChooser {
public:
    static constexpr const char* kTitle = "Select Image Directory";

    virtual ~IDirectoryChooser() = default;
    // The chosen directory's path, or nullopt when the user cancelled.
    virtual std::optional<std::string> ChooseDirectory() = 0;
};

// The process-wide chooser; nullptr restores the default, which always cancels.
void SetDirectoryChooser(IDirectoryChooser* chooser);
IDirectoryChooser* GetDirectoryChooser();
