#pragma once

#include "pictures/ImageFormats.h"
#include "pictures/metadata/CameraRecord.h"
#include "pictures/metadata/MetadataBlocks.h"

#include <optional>
#include <span>
#include <string>

// The captions and camera record of a picture file as other programs keep them, whatever the
// picture's format, read and written through Exiv2Metadata. Where a format has room for them
// the family blocks go inside the file (JPEG and PNG: XMP, IPTC and EXIF; WebP: XMP and EXIF); a
// format without room, or whose blocks Vel only reads (HEIF, AVIF, JPEG XL, RAW), gets an XMP
// sidecar beside it named after the whole file name ("anim.gif.xmp"). A picture whose metadata
// cannot be parsed reads as one without any.
class PictureMetadata {
public:
    // Each family's caption, UTF-8 with line feeds, empty when it has none.
    struct Captions {
        std::string xmp;
        std::string iptc;
        std::string exif;
    };
    static Captions ReadCaptions(const std::string& path);
    // The XMP description of a sidecar file; empty when there is none or it cannot be read.
    static std::string ReadSidecar(const std::string& sidecarPath);
    // The caption a picture joining a catalogue takes: the first that is no camera placeholder
    // of the sidecars in the order given, then the file's own XMP, IPTC and EXIF.
    static std::string ReadDescription(const std::string& path,
                                       std::span<const std::string> sidecarPaths);
    // nullopt when the file's format keeps no camera record Vel reads (or it cannot be read).
    static std::optional<CameraRecord> ReadCameraRecord(const std::string& path);

    enum class Place { Inside, Sidecar, Nowhere };
    static Place PlaceFor(ImageFormat format);
    // The sidecar a description of the picture is written to: "name.ext.xmp".
    static std::string SidecarPath(const std::string& path) { return path + ".xmp"; }

    enum class Outcome {
        Written,   // the picture or its sidecar now holds the description
        Unchanged, // it held it already: nothing was written
        ReadOnly,  // the picture (or its sidecar) is read-only: nothing was written
        Damaged,   // the metadata cannot be parsed, or the description does not fit
        Unsupported,
        Failed, // the file could not be read or replaced: `code` says why
    };
    struct WriteResult {
        Outcome outcome = Outcome::Failed;
        int code = 0;
        std::string file; // the file that was (or would have been) written
    };
    // Writes the description into every family the picture's place holds: XMP dc:description
    // (x-default), IPTC Caption-Abstract (UTF-8) and, when the text is plain ASCII, EXIF
    // ImageDescription (otherwise an old EXIF description goes, so no program shows it), and
    // nothing else: every other byte of the EXIF block stays where it was. The file is replaced
    // in one step (AtomicFile), keeping its modification time, and only when every family reads
    // back the new text; a picture holding a block of a family Vel cannot parse is Damaged and
    // left as it is, since an old text there would stand beside the new one. The text must be
    // valid UTF-8 that XML can hold.
    static WriteResult WriteDescription(const std::string& path, const std::string& description);

    // The blocks a picture file holds inside, as the caption reader finds them; nullopt when
    // it cannot be read or its format keeps none. For what other kinds of words go beside the
    // caption (PictureTagsMetadata).
    static std::optional<MetadataContents> ReadFileBlocks(const std::string& path);
    // The blocks of the bytes of a JPEG, PNG or WebP file, and the file with blocks replaced.
    static std::optional<MetadataContents> ReadBlocksOf(ImageFormat format,
                                                        std::span<const std::uint8_t> bytes);
    static std::optional<std::vector<std::uint8_t>>
    WriteBlocksOf(ImageFormat format, std::span<const std::uint8_t> bytes,
                  const MetadataBlocks& blocks);
};
