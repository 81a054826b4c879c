#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A JPEG file as its pictures lie in it: the primary picture up to its EOI, then what other
// programs put after it, kept byte for byte: the pictures the primary's MPF index (APP2 "MPF")
// names (Ultra HDR and Apple gain maps, a camera's previews), a Motion Photo's video, a trailer
// of any other kind. MPF offsets count from the MPF header inside the primary, so a primary that
// changes size moves them; Google's Container directory gives lengths (in the primary's XMP)
// and counts its video from the file's end.
class JpegPictures {
public:
    // A picture the MPF index names, inside the bytes after the primary.
    struct Secondary {
        std::size_t start = 0; // from the end of the primary
        std::size_t size = 0;
    };
    struct Layout {
        std::size_t primaryEnd = 0;         // one past the primary's EOI
        std::vector<Secondary> secondaries; // in file order, none overlapping
    };
    // nullopt when the primary has no EOI after its image data.
    static std::optional<Layout> Read(std::span<const std::uint8_t> jpeg);

    // The file made again from a new primary (the old one turned, or given a new caption) and
    // the old file's trailer with each secondary replaced by the bytes given for it (in the
    // layout's order): the MPF entries and Container lengths of the new primary are set to
    // where the pictures now lie and how long they are. nullopt when the primary's MPF index
    // cannot be rewritten.
    static std::optional<std::vector<std::uint8_t>>
    Reassemble(std::span<const std::uint8_t> primary, std::span<const std::uint8_t> oldFile,
               const Layout& layout, const std::vector<std::vector<std::uint8_t>>& secondaries);
};
