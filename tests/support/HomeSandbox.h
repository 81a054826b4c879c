#pragma once

#include "support/TempDir.h"

#include <string>

// A home of the test process's own: HOME and the XDG data, cache and config directories point
// into a fresh temporary directory, and GIO uses only the local file system, so nothing a test
// or a program it starts does (the Trash above all) reaches the user's real home. GLib reads
// these once per process, so the sandbox is made before any test runs and kept to the end;
// child processes inherit it. On the same file system as TempDir, so the home Trash takes the
// tests' pictures.
class HomeSandbox {
public:
    HomeSandbox();
    ~HomeSandbox();
    HomeSandbox(const HomeSandbox&) = delete;
    HomeSandbox& operator=(const HomeSandbox&) = delete;

    // The sandbox of this process; empty before one is made.
    static const std::string& Home();
    // Where the home Trash of this process is.
    static std::string HomeTrash();

private:
    TempDir m_dir;
};
