#include "FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

FuzzScratch& FuzzScratch::Get() {
    static FuzzScratch scratch;
    return scratch;
}

FuzzScratch::FuzzScratch() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // Named by the process id, in digits of one width: the path is the same length and of the
    // same kinds of letters in every run, so code that walks it takes the same branches and the
    // fuzzer's coverage repeats. A folder left by an ended process of the same id is its to take.
    char name[32];
    std::snprintf(name, sizeof name, "vel-fuzz-%010ld", static_cast<long>(::getpid()));
    m_path = (base / name).string();
    std::filesystem::remove_all(m_path, error);
    if (!std::filesystem::create_directory(m_path, error))
        std::abort();
}

FuzzScratch::~FuzzScratch() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::string FuzzScratch::Write(const std::string& name, const std::uint8_t* data,
                               std::size_t size) const {
    const std::string path = File(name);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // One modification time for every input (1 January 2020): whether a thumbnail is older than
    // its picture, and the date a picture is shown with, do not follow the clock, so the fuzzer's
    // coverage repeats from run to run.
    const timespec times[2] = {{1577836800, 0}, {1577836800, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
}

void FuzzScratch::Clear() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, error))
        std::filesystem::remove_all(entry.path(), error);
}
