#pragma once

#include <mutex>

// A shared library opened when it is first needed instead of when the program starts. Loading
// and initialising the decoders of formats few folders hold (libheif with its HEVC and AV1
// decoders, libjxl with its SIMD dispatch) took most of a program's start-up, which a run that
// never meets such a file no longer pays. The functions Vel calls are defined by forwarders
// (`HeifFunctions.cpp`, `JxlFunctions.cpp`) that look them up here on their first call. Once open
// the library stays for the life of the process, as one linked at start-up does.
class SharedLibrary {
public:
    // The name the dynamic linker loads, with its major version ("libheif.so.1").
    explicit SharedLibrary(const char* soname) : m_soname(soname) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library on the first call, from any thread; false when it cannot be loaded,
    // where the format's files are read as unreadable.
    bool IsAvailable();
    // The function of that name; a library that lacks it is not the one Vel was built with, and
    // the program ends with a message saying so.
    void* Function(const char* name);

private:
    const char* m_soname;
    std::once_flag m_opened;
    void* m_handle = nullptr;
};

// Defines the library's C function `name`, declared by the library's own header, as a forwarder
// to the function `library()` finds: `parameters` as declared, `arguments` their names.
#define VEL_FORWARD(library, result, name, parameters, arguments)                                  \
    extern "C" result name parameters {                                                            \
        static const auto function = reinterpret_cast<decltype(&name)>(library().Function(#name)); \
        return function arguments;                                                                 \
    }
