#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A private directory for one fuzzing process, in memory where the system has /dev/shm, removed
// with everything in it when the process ends.
class FuzzScratch {
public:
    static FuzzScratch& Get();

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Replaces the file with the bytes; returns its path.
    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    // Removes every entry, so each input starts from an empty directory.
    void Clear() const;

private:
    FuzzScratch();
    ~FuzzScratch();
    std::string m_path;
};
