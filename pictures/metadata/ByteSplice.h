#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Edits of a file's bytes: ranges replaced and new bytes put in, everything between them copied
// as it is, which is how a metadata block is put into a picture without touching the rest. Edits
// must not overlap; several at one place go in by their order, then by when they were added.
class ByteSplice {
public:
    void Replace(std::size_t from, std::size_t to, std::vector<std::uint8_t> bytes, int order = 0);
    void Insert(std::size_t at, std::vector<std::uint8_t> bytes, int order = 0) {
        Replace(at, at, std::move(bytes), order);
    }
    bool InsertsAt(std::size_t at) const;
    // Appends the source's bytes from `begin` to `end`, with the edits that lie there made.
    void AppendTo(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> source,
                  std::size_t begin, std::size_t end) const;

private:
    struct Edit {
        std::size_t from = 0;
        std::size_t to = 0;
        int order = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Edit> m_edits;
};
