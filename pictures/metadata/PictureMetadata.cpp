#include "pictures/metadata/PictureMetadata.h"

#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"
#include "pictures/jpeg/JpegMetadata.h"
#include "pictures/metadata/BoxedMetadata.h"
#include "pictures/metadata/CaptionText.h"
#include "pictures/metadata/ExifDescription.h"
#include "pictures/metadata/Exiv2Metadata.h"
#include "pictures/png/PngMetadata.h"
#include "pictures/raw/RawFacts.h"
#include "pictures/video/VideoImage.h"
#include "pictures/webp/WebPMetadata.h"

#include <cerrno>
#include <vector>

namespace {

// No sidecar comes near this; a larger file is not read.
constexpr std::int64_t kMaxSidecarSize = std::int64_t{16} << 20;

struct FamilyState {
    bool writable = false;
    // The file holds a block of the family that cannot be parsed: a description written into
    // the other families would stand beside whatever text other programs still find there.
    bool unreadable = false;
    std::string caption;
    bool utf8 = false; // IPTC's character-set record says UTF-8
};

const FamilyState kUnreadable{false, true, {}};

FamilyState XmpState(const std::optional<std::string>& packet) {
    if (!packet)
        return {true, false, {}};
    const auto caption = Exiv2Metadata::XmpDescription(*packet);
    return caption ? FamilyState{true, false, *caption} : kUnreadable;
}

FamilyState IptcState(const MetadataContents& contents) {
    if (contents.iptcBroken)
        return kUnreadable;
    if (!contents.blocks.iptc)
        return {true, false, {}};
    const auto caption = Exiv2Metadata::IptcCaption(*contents.blocks.iptc);
    if (!caption)
        return kUnreadable;
    return {true, false, *caption, Exiv2Metadata::IsIptcUtf8(*contents.blocks.iptc)};
}

FamilyState ExifState(const MetadataContents& contents) {
    if (!contents.blocks.exif)
        return {true, false, {}};
    const auto caption = Exiv2Metadata::ExifDescription(*contents.blocks.exif);
    return caption ? FamilyState{true, false, *caption} : kUnreadable;
}

std::optional<MetadataContents> ReadBlocks(ImageFormat format,
                                           std::span<const std::uint8_t> bytes) {
    switch (format) {
    case ImageFormat::Png:
        return PngMetadata::Read(bytes);
    case ImageFormat::WebP:
        return WebPMetadata::Read(bytes);
    default:
        return JpegMetadata::Read(bytes);
    }
}

std::optional<std::vector<std::uint8_t>>
WriteBlocks(ImageFormat format, std::span<const std::uint8_t> bytes, const MetadataBlocks& blocks) {
    switch (format) {
    case ImageFormat::Png:
        return PngMetadata::Write(bytes, blocks);
    case ImageFormat::WebP:
        return WebPMetadata::Write(bytes, blocks);
    default:
        return JpegMetadata::Write(bytes, blocks);
    }
}

// What a picture file holds inside: read from its start for a JPEG (the families come before the
// image data), from the whole file for the others (they may follow it). A HEIF, AVIF or JPEG XL
// file's own blocks are read although descriptions are written beside it.
std::optional<MetadataContents> ReadContents(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const ImageFormat format = ImageFormats::SniffFile(path);
    switch (format) {
    case ImageFormat::Jpeg:
        if (JpegMetadata::ReadHead(path, bytes) != 0)
            return std::nullopt;
        return JpegMetadata::Read(bytes);
    case ImageFormat::Png:
    case ImageFormat::WebP:
        if (ReadWholeFile(path, bytes) != 0)
            return std::nullopt;
        return ReadBlocks(format, bytes);
    case ImageFormat::Heif:
    case ImageFormat::Avif:
        if (ReadWholeFile(path, bytes) != 0)
            return std::nullopt;
        return BoxedMetadata::ReadHeif(bytes);
    case ImageFormat::Jxl:
        if (ReadWholeFile(path, bytes) != 0)
            return std::nullopt;
        return BoxedMetadata::ReadJxl(bytes);
    default:
        return std::nullopt;
    }
}

PictureMetadata::WriteResult Result(PictureMetadata::Outcome outcome, const std::string& file,
                                    int code = 0) {
    return {outcome, code, file};
}

PictureMetadata::WriteResult WriteInside(const std::string& path, ImageFormat format,
                                         const std::string& text) {
    using Outcome = PictureMetadata::Outcome;
    std::vector<std::uint8_t> bytes;
    if (const int code = ReadWholeFile(path, bytes))
        return Result(Outcome::Failed, path, code);
    const auto contents = ReadBlocks(format, bytes);
    if (!contents)
        return Result(Outcome::Damaged, path);
    const FamilyState xmp = XmpState(contents->blocks.xmp);
    // WebP has no place for IPTC.
    const FamilyState iptc = format == ImageFormat::WebP ? FamilyState{} : IptcState(*contents);
    const FamilyState exif = ExifState(*contents);
    if (xmp.unreadable || iptc.unreadable || exif.unreadable)
        return Result(Outcome::Damaged, path);
    const bool ascii = CaptionText::IsPlainAscii(text);
    const std::string iptcText = Exiv2Metadata::IptcCaptionOf(text);
    const std::string xmpText = CaptionText::AsXmpKeepsIt(text);

    // A caption EXIF cannot hold in ASCII leaves no other one there to contradict it.
    const bool exifDiffers =
        ascii ? exif.caption != text : !exif.caption.empty() && exif.caption != text;
    const bool xmpWanted = xmp.writable && xmp.caption != xmpText;
    // A caption right in another character set is written again in UTF-8, with the record.
    const bool iptcWanted = iptc.writable && (iptc.caption != iptcText || !iptc.utf8);
    const bool exifWanted = exif.writable && exifDiffers;
    if (!xmpWanted && !iptcWanted && !exifWanted)
        return Result(xmp.writable || iptc.writable ? Outcome::Unchanged : Outcome::Damaged, path);
    MetadataBlocks changed;
    if (xmpWanted)
        changed.xmp = Exiv2Metadata::WithXmpDescription(contents->blocks.xmp.value_or(""), text);
    if (iptcWanted)
        changed.iptc = Exiv2Metadata::WithIptcCaption(
            contents->blocks.iptc.value_or(std::vector<std::uint8_t>{}), text);
    if (exifWanted)
        changed.exif =
            ExifDescription::With(contents->blocks.exif.value_or(std::vector<std::uint8_t>{}),
                                  ascii ? std::optional<std::string>(text) : std::nullopt,
                                  format == ImageFormat::Jpeg ? ExifDescription::NewBlock::Jpeg
                                                              : ExifDescription::NewBlock::Other);
    // A family that wanted the text and cannot take it would keep its old one.
    if ((xmpWanted && !changed.xmp) || (iptcWanted && !changed.iptc) ||
        (exifWanted && !changed.exif))
        return Result(Outcome::Damaged, path);
    const auto written = WriteBlocks(format, bytes, changed);
    if (!written)
        return Result(Outcome::Damaged, path);
    // What comes out must read back as the description before it replaces the picture.
    const auto check = ReadBlocks(format, *written);
    if (!check || (changed.xmp && XmpState(check->blocks.xmp).caption != xmpText) ||
        (changed.iptc && IptcState(*check).caption != iptcText) ||
        (changed.exif && ExifState(*check).caption != (ascii ? text : std::string())))
        return Result(Outcome::Damaged, path);
    // The pixels are the same: the file keeps its time, so a picture without a date of its own
    // keeps its place by date, and thumbnails that were newer than it stay fresh.
    if (const int code = AtomicFile::Write(path, *written, AtomicFile::Durability::Flushed,
                                           AtomicFile::Time::Kept))
        return Result(Outcome::Failed, path, code);
    return Result(Outcome::Written, path);
}

PictureMetadata::WriteResult WriteSidecar(const std::string& path, const std::string& text) {
    using Outcome = PictureMetadata::Outcome;
    const std::string sidecar = PictureMetadata::SidecarPath(path);
    std::vector<std::uint8_t> bytes;
    // A link planted to a file its maker may not read is replaced, not read.
    const int read =
        IsPlantedLink(sidecar) ? ENOENT : ReadWholeFile(sidecar, bytes, kMaxSidecarSize);
    if (read != 0 && read != ENOENT)
        return Result(read == EFBIG || read == kNotRegularFile ? Outcome::Damaged : Outcome::Failed,
                      sidecar, read);
    if (read == 0 && IsReadOnlyFile(sidecar))
        return Result(Outcome::ReadOnly, sidecar);
    const std::string packet(bytes.begin(), bytes.end());
    const FamilyState xmp = XmpState(packet);
    if (!xmp.writable)
        return Result(Outcome::Damaged, sidecar);
    if (read == 0 && xmp.caption == CaptionText::AsXmpKeepsIt(text))
        return Result(Outcome::Unchanged, sidecar);
    const auto written = Exiv2Metadata::WithXmpDescription(packet, text);
    if (!written)
        return Result(Outcome::Damaged, sidecar);
    if (const int code = AtomicFile::Write(sidecar, *written))
        return Result(Outcome::Failed, sidecar, code);
    return Result(Outcome::Written, sidecar);
}

} // namespace

PictureMetadata::Captions PictureMetadata::ReadCaptions(const std::string& path) {
    Captions captions;
    const auto contents = ReadContents(path);
    if (!contents)
        return captions;
    captions.xmp = XmpState(contents->blocks.xmp).caption;
    captions.iptc = IptcState(*contents).caption;
    captions.exif = ExifState(*contents).caption;
    return captions;
}

std::string PictureMetadata::ReadSidecar(const std::string& sidecarPath) {
    std::vector<std::uint8_t> bytes;
    if (IsPlantedLink(sidecarPath) || ReadWholeFile(sidecarPath, bytes, kMaxSidecarSize) != 0)
        return {};
    return XmpState(std::string(bytes.begin(), bytes.end())).caption;
}

std::string PictureMetadata::ReadDescription(const std::string& path,
                                             std::span<const std::string> sidecarPaths) {
    for (const std::string& sidecarPath : sidecarPaths) {
        const std::string sidecar = ReadSidecar(sidecarPath);
        if (!CaptionText::IsPlaceholder(sidecar))
            return CaptionText::Choose({sidecar});
    }
    const Captions captions = ReadCaptions(path);
    return CaptionText::Choose({captions.xmp, captions.iptc, captions.exif});
}

std::optional<CameraRecord> PictureMetadata::ReadCameraRecord(const std::string& path) {
    if (ImageFormats::SniffFile(path) == ImageFormat::Raw)
        return RawFacts::ReadCameraRecord(path);
    if (ImageFormats::SniffFile(path) == ImageFormat::Video)
        return VideoImage::ReadCameraRecord(path);
    const auto contents = ReadContents(path);
    if (!contents)
        return std::nullopt;
    if (!contents->blocks.exif)
        return CameraRecord{};
    return Exiv2Metadata::ReadCameraRecord(*contents->blocks.exif);
}

PictureMetadata::Place PictureMetadata::PlaceFor(ImageFormat format) {
    switch (format) {
    case ImageFormat::Jpeg:
    case ImageFormat::Png:
    case ImageFormat::WebP:
        return Place::Inside;
    // No room for the families (GIF), or none exiv2 0.27 can write (HEIF, AVIF, JPEG XL).
    case ImageFormat::Gif:
    case ImageFormat::Heif:
    case ImageFormat::Avif:
    case ImageFormat::Jxl:
    // A RAW and a video are never written into.
    case ImageFormat::Raw:
    case ImageFormat::Video:
        return Place::Sidecar;
    case ImageFormat::Unknown:
        break;
    }
    return Place::Nowhere;
}

PictureMetadata::WriteResult PictureMetadata::WriteDescription(const std::string& path,
                                                               const std::string& description) {
    const std::string text = CaptionText::WithLineFeeds(description);
    const ImageFormat format = ImageFormats::SniffFile(path);
    const Place place = PlaceFor(format);
    if (place == Place::Nowhere)
        return Result(Outcome::Unsupported, path);
    // A read-only picture is left alone, its sidecar too: the user froze it as it is.
    if (IsReadOnlyFile(path))
        return Result(Outcome::ReadOnly, path);
    return place == Place::Inside ? WriteInside(path, format, text) : WriteSidecar(path, text);
}

std::optional<MetadataContents> PictureMetadata::ReadFileBlocks(const std::string& path) {
    return ReadContents(path);
}

std::optional<MetadataContents> PictureMetadata::ReadBlocksOf(ImageFormat format,
                                                              std::span<const std::uint8_t> bytes) {
    return ReadBlocks(format, bytes);
}

std::optional<std::vector<std::uint8_t>>
PictureMetadata::WriteBlocksOf(ImageFormat format, std::span<const std::uint8_t> bytes,
                               const MetadataBlocks& blocks) {
    return WriteBlocks(format, bytes, blocks);
}
