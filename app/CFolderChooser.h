#pragma once

#include "catalogue/questions/IDirectoryChooser.h"

#include <functional>

class QWidget;

// The folder chooser of File New: "Select Image Directory", directories only, over the window
// the parent function gives.
class CFolderChooser : public IDirectoryChooser {
public:
    explicit CFolderChooser(std::function<QWidget*()> parent = {}) : m_parent(std::move(parent)) {}
    std::optional<std::string> ChooseDirectory() override;

private:
    std::function<QWidget*()> m_parent;
};
