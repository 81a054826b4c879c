#include "pictures/video/VideoContainers.h"

#include <algorithm>
#include <string_view>

namespace {

bool HasTextAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return bytes.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + at,
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

bool Contains(std::span<const std::uint8_t> bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                       [](std::uint8_t b, char c) { return static_cast<std::uint8_t>(c) == b; }) !=
           bytes.end();
}

// An ISO base media file's major brand; QuickTime files older than the file-type box start with
// one of the boxes that may open a movie.
std::optional<VideoContainer> SniffIsoFile(std::span<const std::uint8_t> bytes) {
    if (HasTextAt(bytes, 4, "ftyp")) {
        if (HasTextAt(bytes, 8, "qt  "))
            return VideoContainer::Mov;
        if (HasTextAt(bytes, 8, "3gp") || HasTextAt(bytes, 8, "3g2"))
            return VideoContainer::ThreeGp;
        return VideoContainer::Mp4;
    }
    for (const std::string_view box : {"moov", "mdat", "wide", "free", "skip", "pnot"}) {
        if (HasTextAt(bytes, 4, box))
            return VideoContainer::Mov;
    }
    return std::nullopt;
}

// A transport stream's packets start with the sync byte 0x47 every 188 bytes; a Blu-ray or
// camcorder stream (.m2ts, .mts) puts a four-byte time code before each, 192 bytes apart.
bool IsTransportStream(std::span<const std::uint8_t> bytes) {
    const auto syncAt = [bytes](std::size_t at) { return bytes.size() > at && bytes[at] == 0x47; };
    return (syncAt(0) && syncAt(188)) || (syncAt(4) && syncAt(196));
}

} // namespace

std::optional<VideoContainer> VideoContainers::Sniff(std::span<const std::uint8_t> head) {
    if (const auto iso = SniffIsoFile(head))
        return iso;
    // Matroska's EBML header names its document type: "webm" for WebM.
    if (head.size() >= 4 && head[0] == 0x1A && head[1] == 0x45 && head[2] == 0xDF &&
        head[3] == 0xA3)
        return Contains(head.first(std::min<std::size_t>(head.size(), 64)), "webm")
                   ? VideoContainer::WebM
                   : VideoContainer::Matroska;
    if (HasTextAt(head, 0, "RIFF") && HasTextAt(head, 8, "AVI "))
        return VideoContainer::Avi;
    if (IsTransportStream(head))
        return VideoContainer::MpegTs;
    return std::nullopt;
}

const char* VideoContainers::Name(VideoContainer container) {
    switch (container) {
    case VideoContainer::Mp4:
        return "mp4";
    case VideoContainer::Mov:
        return "mov";
    case VideoContainer::ThreeGp:
        return "3gp";
    case VideoContainer::Matroska:
        return "mkv";
    case VideoContainer::WebM:
        return "webm";
    case VideoContainer::Avi:
        return "avi";
    case VideoContainer::MpegTs:
        return "mts";
    }
    return "";
}
