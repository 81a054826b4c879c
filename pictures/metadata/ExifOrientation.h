#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The EXIF Orientation tag (0x0112) of a JPEG file (or of EXIF data alone), values 1 to 8 as EXIF
// defines them, and the other EXIF fields a quarter turn of the pixels makes wrong, and the date
// the picture was taken. Every offset in the file is checked before it is followed, so a hostile
// file can make these fail but never read out of range.
class ExifOrientation {
public:
    // 1 when the file has no EXIF segment, no tag, or a value outside 1 to 8.
    static int Read(std::span<const std::uint8_t> jpeg);
    // The same file with the tag set to the value: only the tag's bytes change when the tag
    // exists; otherwise the tag, or a whole EXIF segment, is added. nullopt when the file's
    // structure does not allow it.
    static std::optional<std::vector<std::uint8_t>> Write(std::span<const std::uint8_t> jpeg,
                                                          int orientation);
    // The same file ready for its pixels to be turned by a quarter: the EXIF pixel dimensions
    // (0xA002, 0xA003) swapped and the embedded thumbnail (IFD1) unlinked, since it would show
    // the old orientation. Nothing else changes; a file without EXIF comes back as it was.
    // nullopt when the JPEG markers before the image data are broken.
    static std::optional<std::vector<std::uint8_t>>
    PrepareForQuarterTurn(std::span<const std::uint8_t> jpeg);
    // The file's EXIF segments (the APP1 "Exif\0\0" segment and those continuing it) as they
    // stand, markers and lengths included: empty when the file has none. nullopt when the JPEG
    // markers before the image data are broken.
    static std::optional<std::vector<std::uint8_t>> Segments(std::span<const std::uint8_t> jpeg);
    // The same file with its EXIF segments replaced by these, as Segments gave them: removed
    // when they are empty, put where a new EXIF segment goes when the file has none. nullopt
    // when the JPEG markers before the image data are broken.
    static std::optional<std::vector<std::uint8_t>>
    ReplaceSegments(std::span<const std::uint8_t> jpeg, std::span<const std::uint8_t> segments);

    // The same for EXIF data on its own, as PNG's eXIf and WebP's EXIF chunks hold it (the TIFF
    // block, with or without a leading "Exif\0\0"): the orientation, 1 when there is none.
    static int ReadExif(std::span<const std::uint8_t> exif);
    // The TIFF block of EXIF data held on its own: without the "Exif\0\0" that precedes it in a
    // JPEG, where a writer put that there too.
    static std::span<const std::uint8_t> WithoutExifHeader(std::span<const std::uint8_t> exif);
    // The same data, of the same size, for pixels turned upright: an orientation tag set to 1,
    // and for a quarter turn the pixel dimensions swapped and the thumbnail unlinked. Data that
    // is no TIFF block comes back as it was.
    static std::vector<std::uint8_t> UprightExif(std::span<const std::uint8_t> exif,
                                                 bool quarterTurn);
    // When the picture was taken, as the camera's clock read (DateTimeOriginal, 0x9003, in the
    // EXIF IFD): "YYYY:MM:DD HH:MM:SS", of a JPEG or of a camera RAW that is a TIFF file.
    // nullopt when the file has none, or one that is blank ("0000:00:00 00:00:00", spaces) or
    // not in that form. The head of the file is enough.
    static std::optional<std::string> ReadDateTaken(std::span<const std::uint8_t> jpeg);
};
