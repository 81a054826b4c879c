#pragma once

#include "catalogue/IDirectoryChooser.h"

// The folder chooser of File New: "Select Image Directory", directories only.
class CFolderChooser : public IDirectoryChooser {
public:
    std::optional<std::string> ChooseDirectory() override;
};
