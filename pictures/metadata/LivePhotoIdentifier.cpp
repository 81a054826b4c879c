/*
 * Digs the content identifier out of a still's EXIF block or a video's container, so the two can
 * be compared as plain strings. For a still, control runs from the file's blocks through IFD0 and
 * the Exif directory to the maker note, which is then read as a second TIFF block with offsets and
 * a byte order of its own. A missing, malformed or empty identifier gives nullopt on either path,
 * so a string that is returned has at least one character.
 */
#include "pictures/metadata/LivePhotoIdentifier.h"

#include "pictures/metadata/ExifOrientation.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/metadata/TiffBlock.h"
#include "pictures/video/VideoImage.h"
#include "pictures/video/VideoReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t kExifIfdTag = 0x8769;
constexpr std::uint16_t kMakerNoteTag = 0x927C;
constexpr std::uint16_t kContentIdentifierTag = 0x0011;
// "Apple iOS\0", a version of two bytes, then the byte order; the directory follows, its
// offsets counted from the maker note's start.
constexpr char kAppleSignature[] = "Apple iOS";
constexpr std::size_t kAppleDirectory = 14;

// The bytes an entry's value lies in, inside the block (inline when they fit in four).
std::optional<std::span<const std::uint8_t>> ValueOf(const tiff::TiffBlock& block,
                                                     std::size_t entry, std::size_t unit) {
    // Dividing the block's size, rather than multiplying the count, keeps the product below from
    // overflowing; `unit` must not be zero.
    const auto count = block.U32(entry + 4);
    if (!count || *count > block.bytes.size() / unit)
        return std::nullopt;
    const std::size_t size = *count * unit;
    std::size_t at = entry + 8;
    // A longer value leaves only its offset, counted from the block's start, in these four bytes.
    if (size > 4) {
        const auto offset = block.U32(entry + 8);
        if (!offset)
            return std::nullopt;
        at = *offset;
    }
    // The first test keeps the subtraction in the second from wrapping.
    if (at > block.bytes.size() || block.bytes.size() - at < size)
        return std::nullopt;
    return block.bytes.subspan(at, size);
}

std::optional<std::string> IdentifierInMakerNote(std::span<const std::uint8_t> note) {
    // The terminating NUL belongs to the signature: 9 letters and 1 make 10 bytes, so the version
    // lies at 10 and the byte order at 12.
    const std::size_t signature = std::strlen(kAppleSignature) + 1;
    // Sixteen bytes at least, so the byte order and the directory's two-byte entry count can be
    // read.
    if (note.size() < kAppleDirectory + 2 ||
        !std::equal(kAppleSignature, kAppleSignature + signature, note.begin()))
        return std::nullopt;
    tiff::TiffBlock block{note, note[12] == 'M' && note[13] == 'M'};
    if (!block.bigEndian && (note[12] != 'I' || note[13] != 'I'))
        return std::nullopt;
    const auto ifd = block.OpenIfd(kAppleDirectory);
    if (!ifd)
        return std::nullopt;
    const auto entry = block.FindEntry(*ifd, kContentIdentifierTag);
    if (!entry || block.U16(*entry + 2) != tiff::kTypeAscii)
        return std::nullopt;
    const auto value = ValueOf(block, *entry, 1);
    if (!value)
        return std::nullopt;
    std::string text(value->begin(), value->end());
    // A TIFF ASCII count includes the closing NUL, which would make the text differ from the
    // video's.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<std::string> LivePhotoIdentifier::OfExif(std::span<const std::uint8_t> exif) {
    const auto block = tiff::TiffBlock::Open(ExifOrientation::WithoutExifHeader(exif));
    if (!block)
        return std::nullopt;
    const auto ifd0 = block->OpenIfd0();
    // An absent step passes nullopt down the chain, so one test at the end covers them all.
    const auto exifEntry = ifd0 ? block->FindEntry(*ifd0, kExifIfdTag) : std::nullopt;
    const auto exifOffset = exifEntry ? block->ReadInteger(*exifEntry) : std::nullopt;
    const auto exifIfd = exifOffset ? block->OpenIfd(*exifOffset) : std::nullopt;
    const auto noteEntry = exifIfd ? block->FindEntry(*exifIfd, kMakerNoteTag) : std::nullopt;
    const auto note = noteEntry ? ValueOf(*block, *noteEntry, 1) : std::nullopt;
    if (!note || note->size() > kMaxMakerNote)
        return std::nullopt;
    return IdentifierInMakerNote(*note);
}

std::optional<std::string> LivePhotoIdentifier::OfStill(const std::string& path) {
    const auto contents = PictureMetadata::ReadFileBlocks(path);
    if (!contents || !contents->blocks.exif)
        return std::nullopt;
    return OfExif(*contents->blocks.exif);
}

std::optional<std::string> LivePhotoIdentifier::OfVideo(const std::string& path) {
    // The limit is a point in time, not a duration, hence the clock's present value plus the time
    // allowed.
    auto identifier =
        VideoReader::ReadContainerTag(path, "com.apple.quicktime.content.identifier",
                                      VideoReader::Clock::now() + VideoImage::kTimePerFile);
    if (identifier && identifier->empty())
        return std::nullopt;
    return identifier;
}
