#pragma once

#include "catalogue/questions/IDirectoryChooser.h"

#include <string>

// Answers the folder question of File New with one directory while it lives, in place of the
// chooser installed before, which comes back afterwards: a directory named on the command line
// or dropped on the window becomes a new catalogue without asking.
class ScopedDirectoryAnswer : public IDirectoryChooser {
public:
    explicit ScopedDirectoryAnswer(std::string directory)
        : m_strDirectory(std::move(directory)), m_pPrevious(GetDirectoryChooser()) {
        SetDirectoryChooser(this);
    }
    ~ScopedDirectoryAnswer() override { SetDirectoryChooser(m_pPrevious); }
    ScopedDirectoryAnswer(const ScopedDirectoryAnswer&) = delete;
    ScopedDirectoryAnswer& operator=(const ScopedDirectoryAnswer&) = delete;

    std::optional<std::string> ChooseDirectory() override { return m_strDirectory; }

private:
    std::string m_strDirectory;
    IDirectoryChooser* m_pPrevious;
};
