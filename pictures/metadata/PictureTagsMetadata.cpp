/*
 * Reads and writes a picture's rating, colour label and keywords, in the file itself or in an XMP
 * sidecar beside it. ReadTags fills one PictureTags from the sidecars, then the file's XMP, then
 * its IPTC, where a later source adds just what is still unset. WriteTags picks the place by
 * format and hands over to WriteInside or WriteSidecar. Both compare before they write and parse
 * their own output again before it replaces anything, so a failed check leaves the old file as it
 * was.
 */
#include "pictures/metadata/PictureTagsMetadata.h"

#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"
#include "pictures/metadata/Exiv2Metadata.h"

#include <cerrno>
#include <optional>
#include <vector>

namespace {

using Outcome = PictureMetadata::Outcome;
using WriteResult = PictureMetadata::WriteResult;

// No sidecar comes near this; a larger file is not read.
constexpr std::int64_t kMaxSidecarSize = std::int64_t{16} << 20;

// A sidecar that is missing, too large or unreadable gives nullopt, just like one that does not
// parse, so ReadTags goes on to the next source. WriteSidecar tells these cases apart, because
// there they decide whether the file may be replaced.
std::optional<Exiv2Metadata::XmpTags> SidecarTags(const std::string& sidecarPath) {
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(sidecarPath, bytes, kMaxSidecarSize) != 0)
        return std::nullopt;
    return Exiv2Metadata::ReadXmpTags(std::string(bytes.begin(), bytes.end()));
}

// Fills what the tags do not have yet from the source.
void TakeUnset(PictureTags& tags, bool& rated, bool& labelled,
               const Exiv2Metadata::XmpTags& source) {
    // The flag is needed because 0 is also the value of an unset rating. A sidecar that states 0
    // sets it, and a 4 in the file's own XMP is then ignored.
    if (!rated && source.rating) {
        tags.rating = *source.rating;
        rated = true;
    }
    if (!labelled && source.label) {
        tags.label = *source.label;
        labelled = true;
    }
    // Keywords need no flag: a source with an empty list counts as having none. The first list
    // found is taken whole, and lists of different sources are not merged.
    if (tags.keywords.empty())
        tags.keywords = source.keywords;
}

// Whether the XMP packet holds the tags' rating and label, and their keywords when asked.
bool XmpHolds(const std::string& packet, const PictureTags& tags, bool keywords) {
    // A missing rating counts as 0 and a missing label as None, so clearing tags that were never
    // there is no change. A packet that does not parse holds nothing, whatever the tags are.
    const auto held = Exiv2Metadata::ReadXmpTags(packet);
    return held && held->rating.value_or(0) == tags.rating &&
           held->label.value_or(ColourLabel::None) == tags.label &&
           (!keywords || held->keywords == tags.keywords);
}

// The IPTC keywords the tags come to, those the block holds first in its order.
std::vector<std::string> IptcWords(const PictureTags& tags, const std::vector<std::string>& held) {
    std::vector<std::string> words;
    for (const std::string& word : PictureTags::LevelWords(tags.keywords))
        words.push_back(Exiv2Metadata::IptcKeywordOf(word));
    // IptcHolds compares order too, so the held order has to be kept here. With "sea", "beach"
    // held and the same two words wanted, the result is "sea", "beach" again and the block is not
    // rewritten.
    return PictureTags::InHeldOrder(held, words);
}

bool IptcHolds(std::span<const std::uint8_t> iim, const std::vector<std::string>& words) {
    const auto held = Exiv2Metadata::IptcKeywords(iim);
    return held && *held == words;
}

// The file is the one the outcome is about, which for a sidecar's write is the sidecar and not the
// picture. The code stays 0 unless a read or write returned one.
WriteResult Result(Outcome outcome, const std::string& file, int code = 0) {
    return {outcome, code, file};
}

// Decides separately for XMP and IPTC whether a change is needed, builds the new file in memory,
// checks it and then replaces the old one. A block that cannot be parsed ends in Damaged before
// anything is written.
WriteResult WriteInside(const std::string& path, ImageFormat format, const PictureTags& tags) {
    std::vector<std::uint8_t> bytes;
    if (const int code = ReadWholeFile(path, bytes))
        return Result(Outcome::Failed, path, code);
    const auto contents = PictureMetadata::ReadBlocksOf(format, bytes);
    if (!contents)
        return Result(Outcome::Damaged, path);
    const std::string packet = contents->blocks.xmp.value_or("");
    const auto heldXmp = Exiv2Metadata::ReadXmpTags(packet);
    if (!heldXmp)
        return Result(Outcome::Damaged, path);
    // WebP has no place for IPTC; a file without IPTC gets it only for keywords.
    const std::vector<std::uint8_t> iim =
        contents->blocks.iptc.value_or(std::vector<std::uint8_t>{});
    // With nullopt here iptcWanted below stays false, so a WebP's or a broken IPTC block is never
    // edited, and the file's keywords are then the XMP's alone.
    const auto heldIptc = format != ImageFormat::WebP && !contents->iptcBroken
                              ? Exiv2Metadata::IptcKeywords(iim)
                              : std::nullopt;
    // The keywords are the file's when they are those ReadTags takes from it, the XMP's before
    // IPTC's: then no keyword field is written, and another program's order stays.
    const std::vector<std::string> fileKeywords = !heldXmp->keywords.empty() || !heldIptc
                                                      ? heldXmp->keywords
                                                      : PictureTags::MergeKeywords(*heldIptc, {});
    const bool keywordsChanged = fileKeywords != tags.keywords;
    // The XMP can already agree while the file as a whole does not. With no keywords in XMP,
    // "beach" in IPTC and none wanted, keywordsChanged is true but this is false, and just the
    // IPTC block is emptied. Otherwise ReadTags would find "beach" again.
    const bool xmpKeywords = keywordsChanged && heldXmp->keywords != tags.keywords;
    const std::vector<std::string> words =
        IptcWords(tags, heldIptc.value_or(std::vector<std::string>{}));
    const bool xmpWanted = !XmpHolds(packet, tags, xmpKeywords);
    const bool iptcWanted = heldIptc && keywordsChanged &&
                            (contents->blocks.iptc || !words.empty()) && !IptcHolds(iim, words);
    if (!xmpWanted && !iptcWanted)
        return Result(Outcome::Unchanged, path);
    MetadataBlocks changed;
    // An empty order and nullopt differ: nullopt leaves the packet's keyword fields alone, while
    // an empty list has them written with no earlier order to follow.
    const auto keywordOrder =
        xmpKeywords ? std::optional(heldIptc.value_or(std::vector<std::string>{})) : std::nullopt;
    if (xmpWanted && !(changed.xmp = Exiv2Metadata::WithXmpTags(packet, tags, keywordOrder)))
        return Result(Outcome::Damaged, path);
    if (iptcWanted && !(changed.iptc = Exiv2Metadata::WithIptcKeywords(iim, words)))
        return Result(Outcome::Damaged, path);
    const auto written = PictureMetadata::WriteBlocksOf(format, bytes, changed);
    if (!written)
        return Result(Outcome::Damaged, path);
    // What comes out must read back as the tags before it replaces the picture.
    const auto check = PictureMetadata::ReadBlocksOf(format, *written);
    // The blocks that were changed are the ones compared, and the XMP's keywords only if they were
    // to be written. Keywords left alone on purpose may differ from the tags, for example in a
    // file that keeps them in IPTC.
    if (!check || (changed.xmp && !XmpHolds(check->blocks.xmp.value_or(""), tags, xmpKeywords)) ||
        (changed.iptc &&
         !IptcHolds(check->blocks.iptc.value_or(std::vector<std::uint8_t>{}), words)))
        return Result(Outcome::Damaged, path);
    // The pixels are the same: the file keeps its time, as a caption's write keeps it.
    if (const int code = AtomicFile::Write(path, *written, AtomicFile::Durability::Flushed,
                                           AtomicFile::Time::Kept))
        return Result(Outcome::Failed, path, code);
    return Result(Outcome::Written, path);
}

WriteResult WriteSidecar(const std::string& path, const PictureTags& tags) {
    const std::string sidecar = PictureMetadata::SidecarPath(path);
    std::vector<std::uint8_t> bytes;
    const int read = ReadWholeFile(sidecar, bytes, kMaxSidecarSize);
    // A missing sidecar is no error: the packet is then empty and a new one is made from it. A
    // sidecar over the size limit or one that is no regular file counts as Damaged, other errors
    // as Failed.
    if (read != 0 && read != ENOENT)
        return Result(read == EFBIG || read == kNotRegularFile ? Outcome::Damaged : Outcome::Failed,
                      sidecar, read);
    if (read == 0 && IsReadOnlyFile(sidecar))
        return Result(Outcome::ReadOnly, sidecar);
    const std::string packet(bytes.begin(), bytes.end());
    const auto held = Exiv2Metadata::ReadXmpTags(packet);
    if (!held)
        return Result(Outcome::Damaged, sidecar);
    const bool keywords = held->keywords != tags.keywords;
    if (read == 0 && XmpHolds(packet, tags, keywords))
        return Result(Outcome::Unchanged, sidecar);
    const auto written = Exiv2Metadata::WithXmpTags(
        packet, tags, keywords ? std::optional(std::vector<std::string>{}) : std::nullopt);
    // Checked while still in memory, so a packet that does not read back as the tags never reaches
    // the disk.
    if (!written || !XmpHolds(*written, tags, keywords))
        return Result(Outcome::Damaged, sidecar);
    if (const int code = AtomicFile::Write(sidecar, *written))
        return Result(Outcome::Failed, sidecar, code);
    return Result(Outcome::Written, sidecar);
}

} // namespace

PictureTags PictureTagsMetadata::ReadTags(const std::string& path,
                                          std::span<const std::string> sidecarPaths) {
    PictureTags tags;
    bool rated = false;
    bool labelled = false;
    for (const std::string& sidecarPath : sidecarPaths) {
        if (const auto found = SidecarTags(sidecarPath))
            TakeUnset(tags, rated, labelled, *found);
    }
    const auto contents = PictureMetadata::ReadFileBlocks(path);
    // A picture whose blocks cannot be read still gets what the sidecars gave.
    if (!contents)
        return tags;
    if (contents->blocks.xmp) {
        if (const auto found = Exiv2Metadata::ReadXmpTags(*contents->blocks.xmp))
            TakeUnset(tags, rated, labelled, *found);
    }
    if (tags.keywords.empty() && contents->blocks.iptc && !contents->iptcBroken) {
        // The merge sorts the words and drops duplicates, as PictureTags requires of its keywords.
        // WriteInside derives the file's keywords the same way, so tags read here and written back
        // unchanged compare equal.
        if (const auto words = Exiv2Metadata::IptcKeywords(*contents->blocks.iptc))
            tags.keywords = PictureTags::MergeKeywords(*words, {});
    }
    return tags;
}

PictureMetadata::WriteResult PictureTagsMetadata::WriteTags(const std::string& path,
                                                            const PictureTags& tags) {
    const ImageFormat format = ImageFormats::SniffFile(path);
    const PictureMetadata::Place place = PictureMetadata::PlaceFor(format);
    // The format is tested before the read-only flag, so a read-only file of a format without a
    // place reports Unsupported.
    if (place == PictureMetadata::Place::Nowhere)
        return Result(Outcome::Unsupported, path);
    // A read-only picture is left alone, its sidecar too: the user froze it as it is.
    if (IsReadOnlyFile(path))
        return Result(Outcome::ReadOnly, path);
    return place == PictureMetadata::Place::Inside ? WriteInside(path, format, tags)
                                                   : WriteSidecar(path, tags);
}
