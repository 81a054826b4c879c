#pragma once

#include <cstdint>
#include <span>

// The four bytes at `at`, most significant first, as PNG chunks, ISO media boxes and Photoshop
// resources store their numbers. The caller has checked that they are there.
inline std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}
