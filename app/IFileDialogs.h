#pragma once

#include <optional>
#include <string>

// The file chooser of File Open; tests answer it directly.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // filters in QFileDialog's form: "Vel Files (*.xml);;All Files (*)".
    virtual std::optional<std::string> GetOpenFileName(const std::string& filters) = 0;
};
