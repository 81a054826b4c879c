#pragma once

#include "pictures/metadata/CameraRecord.h"
#include "pictures/metadata/PictureTags.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The one door to exiv2: decodes and encodes the blocks of the three metadata families in
// memory, never touching a file (exiv2's own writers replace a file in place, and a kill there
// leaves it cut short). No exiv2 type and no exception gets past it: a block exiv2 cannot parse
// gives nullopt, and exiv2's warnings are kept off stderr. Safe on several threads at once.
//
// Texts come out as UTF-8 with their line breaks as line feeds, as the family's character set
// says: IPTC by its character-set record (UTF-8 with the record set, else UTF-8 when the bytes
// are valid UTF-8 and Windows-1252 when not), EXIF's ASCII field the same way, since cameras
// and programs write either there. Texts going in must be valid UTF-8 that XML can hold.
class Exiv2Metadata {
public:
    // The description a block holds, empty when it holds none.
    // XMP dc:description: its x-default language, else the first exiv2 lists.
    static std::optional<std::string> XmpDescription(const std::string& packet);
    // IPTC Caption-Abstract (2:120).
    static std::optional<std::string> IptcCaption(std::span<const std::uint8_t> iim);
    // Whether the IPTC block's character-set record says UTF-8.
    static bool IsIptcUtf8(std::span<const std::uint8_t> iim);
    // EXIF ImageDescription (0x010E).
    static std::optional<std::string> ExifDescription(std::span<const std::uint8_t> tiff);

    // The picture's date, camera, lens, exposure and position from its EXIF block (maker notes
    // included, for lenses only they name).
    static std::optional<CameraRecord> ReadCameraRecord(std::span<const std::uint8_t> tiff);

    // The block with the description set and everything else it holds kept; an empty block
    // makes a new one. XMP: dc:description's x-default (other languages stay). IPTC:
    // Caption-Abstract in UTF-8 with the character-set record, cut to the 2000 bytes the
    // field may hold at a character's end; texts the block held in another character set are
    // converted to UTF-8 with it. nullopt when the block cannot be parsed or encoded. (EXIF's
    // description is set by ExifDescription, which moves nothing else in the block.)
    static std::optional<std::string> WithXmpDescription(const std::string& packet,
                                                         const std::string& text);
    static std::optional<std::vector<std::uint8_t>>
    WithIptcCaption(std::span<const std::uint8_t> iim, const std::string& text);

    // XMP tiff:Orientation, as darktable, digiKam and Lightroom keep a RAW's turn in its sidecar:
    // 0 when the packet has none (or one outside 1 to 8); nullopt when it cannot be parsed.
    static std::optional<int> XmpOrientation(const std::string& packet);
    // The packet with tiff:Orientation set to the value, or taken out for 0; everything else it
    // holds is kept, and an empty packet makes a new one.
    static std::optional<std::string> WithXmpOrientation(const std::string& packet,
                                                         int orientation);

    // The largest JPEG preview exiv2's preview manager finds in a TIFF-based camera RAW (its
    // EXIF thumbnail, a maker's JpgFromRaw or PreviewImage), with the file's EXIF orientation:
    // what is left of a RAW whose sensor data the decoder cannot read. nullopt when there is
    // none or the file is no TIFF.
    struct Preview {
        std::vector<std::uint8_t> jpeg;
        int orientation = 1;
    };
    static std::optional<Preview> LargestJpegPreview(std::span<const std::uint8_t> tiffFile);

    // The tags an XMP packet holds, each unset when the packet has none of its kind: xmp:Rating
    // (MicrosoftPhoto:Rating's percent when only that rates), xmp:Label, and the keywords of
    // dc:subject, lr:hierarchicalSubject and digiKam:TagsList merged into one set.
    struct XmpTags {
        std::optional<int> rating;
        std::optional<ColourLabel> label;
        std::vector<std::string> keywords;
    };
    static std::optional<XmpTags> ReadXmpTags(const std::string& packet);
    // IPTC Keywords (2:25), in the block's character set as IptcCaption reads it.
    static std::optional<std::vector<std::string>> IptcKeywords(std::span<const std::uint8_t> iim);
    // The packet with the tags set as photo tools read them, everything else it holds kept:
    // xmp:Rating and xmp:Label (removed when unset; a MicrosoftPhoto:Rating there is made to
    // agree), dc:subject with every level's words, lr:hierarchicalSubject and
    // digiKam:TagsList with the whole paths (removed when there are no keywords). Without a
    // `keywordOrder` those three are left as the packet holds them; with one, each keeps the
    // order of the items it held that stay, then that of `keywordOrder` (another family's),
    // new ones after.
    static std::optional<std::string>
    WithXmpTags(const std::string& packet, const PictureTags& tags,
                const std::optional<std::vector<std::string>>& keywordOrder);
    // The block with Keywords holding exactly the words (each cut to the 64 bytes the field may
    // hold), in UTF-8 with the character-set record as WithIptcCaption writes.
    static std::optional<std::vector<std::uint8_t>>
    WithIptcKeywords(std::span<const std::uint8_t> iim, const std::vector<std::string>& words);
    // The IPTC keyword as WithIptcKeywords stores it.
    static std::string IptcKeywordOf(const std::string& word);
    static constexpr std::size_t kIptcKeywordBytes = 64;

    // The IPTC caption as WithIptcCaption stores the text.
    static std::string IptcCaptionOf(const std::string& text);
    static constexpr std::size_t kIptcCaptionBytes = 2000;
};
