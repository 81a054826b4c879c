#pragma once

#include <cstdint>
#include <vector>

namespace fixtures {

// A JPEG laid out as Ultra HDR and Google's Motion Photos lay theirs out: the primary picture
// carries an MPF index (APP2 "MPF", offsets counted from its own TIFF header) naming a second
// JPEG, the gain map, that follows the primary's EOI, and an XMP Container directory giving the
// gain map's length and a video's, which comes last (GCamera:MicroVideoOffset counts it from the
// file's end). With mpfFirst the MPF segment comes before the XMP one, as Apple's files have it.
std::vector<std::uint8_t> GainMapJpeg(const std::vector<std::uint8_t>& primary,
                                      const std::vector<std::uint8_t>& gainMap,
                                      const std::vector<std::uint8_t>& video, bool mpfFirst);

} // namespace fixtures
