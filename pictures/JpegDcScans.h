#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The scans of a progressive JPEG that carry its DC coefficients, made into a JPEG of their own.
// A decode at 1/8 scale uses nothing but each block's DC coefficient, so this smaller file gives
// the same pixels as the whole one while the AC scans' data are only passed over by their
// markers, never decoded. Decoders smooth the blocks of a file whose AC coefficients are missing,
// which changes their DC: the result must be decoded with block smoothing off.
class JpegDcScans {
public:
    // The file's markers before and between its scans (tables, restart interval, frame) with
    // its DC scans, first and refinements, ended by EOI. nullopt where the pixels could differ
    // or nothing is saved: not a progressive Huffman frame, a malformed or cut file, a
    // coefficient that no scan completes, more scans than a decode takes, or DC that is finished
    // only late in the file.
    static std::optional<std::vector<std::uint8_t>> Extract(std::span<const std::uint8_t> jpeg);
};
