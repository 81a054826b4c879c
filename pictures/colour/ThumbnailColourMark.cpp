/*
 * Builds a JPEG comment segment, splices it in near the start of a thumbnail and later looks for
 * the same bytes to recognise it. Adding and searching share one segment builder, so the two
 * cannot drift apart. Marking a file checks for the segment first, because adding does not and
 * would insert a second one.
 */
#include "pictures/colour/ThumbnailColourMark.h"

#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace {

// Changing this text makes every thumbnail marked with the old one count as unmarked.
constexpr std::string_view kComment = "Vel: sRGB";
// After a 16-byte APP0 the 13-byte segment fills offsets 20 to 32, well inside this.
constexpr std::size_t kSearched = 64;

// Where the comment goes: after SOI and a JFIF APP0 segment right behind it.
std::size_t InsertionPoint(std::span<const std::uint8_t> jpeg) {
    std::size_t at = 2;
    if (jpeg.size() >= at + 4 && jpeg[at] == 0xFF && jpeg[at + 1] == 0xE0) {
        // Big-endian, counting its own two bytes but not the marker: 00 10 is 16, so the insertion
        // point moves from 2 to 20. A length running past the data leaves it at 2.
        const std::size_t length = (std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        if (at + 2 + length <= jpeg.size())
            at += 2 + length;
    }
    return at;
}

std::vector<std::uint8_t> Segment() {
    const std::size_t length = kComment.size() + 2;
    std::vector<std::uint8_t> segment(4 + kComment.size());
    segment[0] = 0xFF;
    segment[1] = 0xFE;
    segment[2] = static_cast<std::uint8_t>(length >> 8);
    segment[3] = static_cast<std::uint8_t>(length & 0xFF);
    std::copy(kComment.begin(), kComment.end(), segment.begin() + 4);
    return segment;
}

} // namespace

std::vector<std::uint8_t> ThumbnailColourMark::Add(std::span<const std::uint8_t> jpeg) {
    // Without SOI the bytes come back unchanged.
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return {jpeg.begin(), jpeg.end()};
    const std::size_t at = InsertionPoint(jpeg);
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    const std::vector<std::uint8_t> segment = Segment();
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
    return out;
}

bool ThumbnailColourMark::IsMarked(std::span<const std::uint8_t> jpeg) {
    const std::vector<std::uint8_t> segment = Segment();
    const auto head = jpeg.first(std::min(jpeg.size(), kSearched));
    return std::search(head.begin(), head.end(), segment.begin(), segment.end()) != head.end();
}

bool ThumbnailColourMark::IsFileMarked(const std::string& path) {
    std::vector<std::uint8_t> head;
    return ReadFileStart(path, head, kSearched) == 0 && IsMarked(head);
}

int ThumbnailColourMark::MarkFile(const std::string& path) {
    // Taken before the rewrite, which gives the path a new file with a new time.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno;
    std::vector<std::uint8_t> bytes;
    if (const int code = ReadWholeFile(path, bytes))
        return code;
    if (IsMarked(bytes))
        return 0;
    if (const int code = AtomicFile::Write(path, Add(bytes), AtomicFile::Durability::Cached))
        return code;
    // The thumbnail stays as fresh as it was.
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}
