/*
 * Opens a library at most once and finds its functions by name, ending the program when one cannot
 * be had.
 */
#include "pictures/files/SharedLibrary.h"

#include "framework/Translation.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

bool SharedLibrary::IsAvailable() {
    // A failed open is final too: call_once does not run again, and m_handle stays null.
    std::call_once(m_opened, [this] { m_handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL); });
    return m_handle != nullptr;
}

void* SharedLibrary::Function(const char* name) {
    void* function = IsAvailable() ? ::dlsym(m_handle, name) : nullptr;
    if (function == nullptr) {
        // dlerror gives null once its message has been read; the function's name is printed then.
        const char* why = ::dlerror();
        std::fprintf(stderr, Tr("Vel cannot use %s: %s\n"), m_soname, why ? why : name);
        std::abort();
    }
    return function;
}
