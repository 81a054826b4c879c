/*
 * Gives a fuzzing process one directory to put its input files in. The first Get() creates it, and
 * the destructor of that one static object removes it at normal exit. Write and Clear work inside
 * it between those two moments, and neither reports a failure to its caller.
 */
#include "FuzzScratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

FuzzScratch& FuzzScratch::Get() {
    static FuzzScratch scratch;
    return scratch;
}

FuzzScratch::FuzzScratch() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "vel-fuzz-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        std::abort();
    m_path = buffer.data();
}

FuzzScratch::~FuzzScratch() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::string FuzzScratch::Write(const std::string& name, const std::uint8_t* data,
                               std::size_t size) const {
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void FuzzScratch::Clear() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, error))
        std::filesystem::remove_all(entry.path(), error);
}
