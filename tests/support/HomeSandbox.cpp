/*
 * Redirects the process's environment into a temporary directory and keeps its path in a
 * function-local static, so the static getters can answer without the object.
 */
#include "support/HomeSandbox.h"

#include <cstdlib>

namespace {

std::string& SandboxPath() {
    static std::string path;
    return path;
}

} // namespace

HomeSandbox::HomeSandbox() {
    const std::string& home = m_dir.Path();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("GIO_USE_VFS", "local", 1);
    SandboxPath() = home;
}

HomeSandbox::~HomeSandbox() {
    SandboxPath().clear();
}

const std::string& HomeSandbox::Home() {
    return SandboxPath();
}

// GIO's home Trash lies in XDG_DATA_HOME, so this must match the constructor's "/data".
std::string HomeSandbox::HomeTrash() {
    return Home() + "/data/Trash";
}
