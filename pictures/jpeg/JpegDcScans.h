#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The scans of a progressive JPEG that a decode at 1/8 scale uses, made into a JPEG of their own.
// At that scale a component is decoded from each block's DC coefficient alone, unless libjpeg
// scales it up in its IDCT (chroma halved both ways, as in 4:2:0), which reads its AC too: this
// smaller file gives the same pixels as the whole one, while the other scans' data are only
// passed over by their markers, never decoded. Decoders smooth the blocks of a file whose AC
// coefficients are missing, which changes their DC: it must be decoded with block smoothing off.
class JpegDcScans {
public:
    // The file's markers before and between its scans (tables, restart interval, frame) with
    // the scans needed, DC first and refinements, ended by EOI. nullopt where the pixels could
    // differ or too little is saved: not a progressive Huffman frame, a malformed or cut file, a
    // coefficient that no scan completes, more scans than a decode takes, or scans needed that
    // are most of the file (a flat picture, whose DC is most of its bits). Where the DC scans
    // lie among the others does not matter: the file is in memory, and passing over a scan costs
    // a search for its end.
    static std::optional<std::vector<std::uint8_t>> Extract(std::span<const std::uint8_t> jpeg);
};
