/*
 * Pulls EXIF, XMP and IPTC out of a PNG held in memory, and rebuilds the file around new blocks.
 * Reading and writing both scan the bytes into chunks and let Classify choose one chunk per family
 * and the insertion point. Reading then unwraps the payloads, IPTC through the deepest nesting:
 * text chunk, hex digits, Photoshop resources, records. Writing builds those layers in reverse and
 * collects the new chunks in a ByteSplice, whose offsets refer to the original bytes, so nothing
 * is copied until the last step.
 */
#include "pictures/PngMetadata.h"

#include "pictures/ByteSplice.h"
#include "pictures/PhotoshopResources.h"
#include "pictures/PngChunks.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <zlib.h>

namespace {

constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp";
constexpr std::string_view kIptcKeyword = "Raw profile type iptc";
// No metadata chunk comes near this; a text that inflates further is not read.
constexpr std::size_t kMaxInflated = std::size_t{16} << 20;
// Counted in digits, not bytes: a full line holds 36 bytes.
constexpr std::size_t kHexPerLine = 72;

using Chunk = PngChunks::Chunk;

std::string_view Text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The inflated size is not stored in the chunk, so this guesses and starts again with four times
// the room: a 100-byte input tries 1024, 4096, 16384 and so on, the growth stopping at
// kMaxInflated.
std::optional<std::string> Inflate(std::span<const std::uint8_t> compressed) {
    std::string out(std::max<std::size_t>(compressed.size() * 4, 1024), '\0');
    for (;;) {
        // uncompress reads the room from size and writes the length back, so it is set afresh each
        // round.
        uLongf size = static_cast<uLongf>(out.size());
        const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                      compressed.data(), static_cast<uLong>(compressed.size()));
        if (result == Z_OK) {
            out.resize(size);
            return out;
        }
        // Only Z_BUF_ERROR can be cured by a larger buffer; other errors end the attempt at once.
        if (result != Z_BUF_ERROR || out.size() >= kMaxInflated)
            return std::nullopt;
        out.resize(std::min(out.size() * 4, kMaxInflated));
    }
}

// compressBound gives the worst case, so one call is enough. An empty result can only mean
// failure, since even an empty text deflates to a few bytes.
std::vector<std::uint8_t> Deflate(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// The keyword of a text chunk (tEXt, zTXt, iTXt) and where its content starts.
std::string_view Keyword(std::span<const std::uint8_t> data) {
    const std::string_view text = Text(data);
    const auto end = text.find('\0');
    // Without a NUL the result is empty, which matches neither keyword in Classify. The view
    // points into the chunk's data.
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end);
}

// The text of an iTXt chunk: keyword, compression flag and method, language, translated
// keyword, then the text itself, compressed or not.
std::optional<std::string> InternationalText(std::span<const std::uint8_t> data) {
    const std::string_view text = Text(data);
    std::size_t at = text.find('\0');
    // The count includes the NUL itself, so three bytes are the NUL, the flag and the method.
    if (at == std::string_view::npos || text.size() - at < 3)
        return std::nullopt;
    const bool compressed = text[at + 1] != 0;
    at += 3;
    // Steps over the language and the translated keyword, each ended by a NUL. With the 17-letter
    // XMP keyword and both fields empty, the search starts at 20, finds NULs at 20 and 21, and
    // leaves the text at 22.
    for (int field = 0; field < 2; ++field) {
        at = text.find('\0', at);
        if (at == std::string_view::npos)
            return std::nullopt;
        ++at;
    }
    if (!compressed)
        return std::string(text.substr(at));
    return Inflate(data.subspan(at));
}

// The text of a tEXt or zTXt chunk after its keyword.
std::optional<std::string> LatinText(const Chunk& chunk, std::span<const std::uint8_t> data) {
    const std::string_view text = Text(data);
    const auto at = text.find('\0');
    if (at == std::string_view::npos)
        return std::nullopt;
    if (chunk.Is("tEXt"))
        return std::string(text.substr(at + 1));
    // In zTXt a method byte stands between the NUL and the compressed stream, hence the offset of
    // 2 below against 1 for tEXt.
    if (text.size() - at < 2)
        return std::nullopt;
    return Inflate(data.subspan(at + 2));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Not a digit; ProfileBytes skips such characters, which is how line breaks among the digits
    // pass.
    return -1;
}

// "\nIPTC profile\n      28\n3842494d...\n": a name line, the length in bytes, hex digits.
std::optional<std::vector<std::uint8_t>> ProfileBytes(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == '\n')
        ++at;
    at = text.find('\n', at);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::size_t length = 0;
    std::size_t digits = 0;
    for (++at; at < text.size() && text[at] != '\n'; ++at) {
        if (text[at] == ' ')
            continue;
        // Nine digits at most keep the length below 1,000,000,000, so the sum below cannot
        // overflow.
        if (text[at] < '0' || text[at] > '9' || ++digits > 9)
            return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(text[at] - '0');
    }
    std::vector<std::uint8_t> bytes;
    // The declared length is only a claim, so the reservation is also bound by what the text could
    // hold at two digits per byte.
    bytes.reserve(std::min(length, text.size() / 2));
    // Holds the first digit of a pair, or -1 between pairs: "38" stores 3, then pushes 0x38.
    int high = -1;
    for (; at < text.size() && bytes.size() < length; ++at) {
        const int digit = HexDigit(text[at]);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // Too few digits reject the profile, while anything after the declared length is ignored.
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

// The inverse of ProfileBytes. The length is padded to eight columns, and the digits are broken
// into lines.
std::string ProfileText(std::span<const std::uint8_t> bytes) {
    char length[16];
    std::snprintf(length, sizeof length, "%8zu", bytes.size());
    std::string text = "\nIPTC profile\n" + std::string(length) + "\n";
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
        if ((i + 1) * 2 % kHexPerLine == 0)
            text += '\n';
    }
    // Ends a partly filled last line; a full one got its break in the loop, as 36 bytes do.
    if (bytes.size() * 2 % kHexPerLine != 0)
        text += '\n';
    return text;
}

// Where each family's chunk is.
struct Layout {
    std::optional<Chunk> exif;
    std::optional<Chunk> xmp;
    std::optional<Chunk> iptc;
    // 0 stands for not found yet, which no chunk can have as its start because the PNG signature
    // comes first.
    std::size_t firstImageData = 0;
};

// The first chunk of each family wins; a later duplicate matches no branch, so Write leaves it
// where it is. IEND gives the insertion point only if no IDAT came before it.
Layout Classify(std::span<const std::uint8_t> png, const std::vector<Chunk>& chunks) {
    Layout layout;
    for (const Chunk& chunk : chunks) {
        const auto data = png.subspan(chunk.data, chunk.length);
        if (chunk.Is("eXIf") && !layout.exif)
            layout.exif = chunk;
        else if (chunk.Is("iTXt") && !layout.xmp && Keyword(data) == kXmpKeyword)
            layout.xmp = chunk;
        else if ((chunk.Is("tEXt") || chunk.Is("zTXt")) && !layout.iptc &&
                 Keyword(data) == kIptcKeyword)
            layout.iptc = chunk;
        else if (chunk.Is("IDAT") && layout.firstImageData == 0)
            layout.firstImageData = chunk.start;
        else if (chunk.Is("IEND") && layout.firstImageData == 0)
            layout.firstImageData = chunk.start;
    }
    return layout;
}

// The Photoshop resources a profile holds: as they are, or raw IPTC records put into them.
std::optional<std::vector<std::uint8_t>> ProfileResources(std::span<const std::uint8_t> png,
                                                          const Chunk& chunk) {
    const auto text = LatinText(chunk, png.subspan(chunk.data, chunk.length));
    if (!text)
        return std::nullopt;
    auto bytes = ProfileBytes(*text);
    if (!bytes)
        return std::nullopt;
    // Raw IPTC records begin with the byte 0x1C. They are wrapped in otherwise empty resources, so
    // both callers deal with one form.
    if (!bytes->empty() && (*bytes)[0] == 0x1C)
        return PhotoshopResources::WithIptc({}, *bytes);
    return bytes;
}

} // namespace

std::optional<MetadataContents> PngMetadata::Read(std::span<const std::uint8_t> png) {
    const auto chunks = PngChunks::Scan(png);
    if (!chunks)
        return std::nullopt;
    const Layout layout = Classify(png, *chunks);
    MetadataContents contents;
    if (layout.exif) {
        const auto data = png.subspan(layout.exif->data, layout.exif->length);
        contents.blocks.exif = std::vector<std::uint8_t>(data.begin(), data.end());
    }
    if (layout.xmp) {
        // A packet that cannot be inflated stays as it is: exiv2 cannot parse it, so it is
        // never written over.
        const auto data = png.subspan(layout.xmp->data, layout.xmp->length);
        contents.blocks.xmp = InternationalText(data).value_or(std::string(Text(data)));
    }
    if (layout.iptc) {
        const auto resources = ProfileResources(png, *layout.iptc);
        auto iptc =
            resources ? PhotoshopResources::FindIptc(*resources) : PhotoshopResources::Iptc{};
        contents.iptcBroken = !iptc.valid;
        contents.blocks.iptc = std::move(iptc.records);
    }
    return contents;
}

std::optional<std::vector<std::uint8_t>> PngMetadata::Write(std::span<const std::uint8_t> png,
                                                            const MetadataBlocks& blocks) {
    const auto chunks = PngChunks::Scan(png);
    if (!chunks)
        return std::nullopt;
    const Layout layout = Classify(png, *chunks);
    ByteSplice splice;
    // New chunks can share the offset firstImageData, so each family passes its own order number:
    // EXIF 0, XMP 1, IPTC 2.
    const auto place = [&](const std::optional<Chunk>& existing, int order,
                           std::vector<std::uint8_t> bytes) {
        if (existing)
            splice.Replace(existing->start, existing->End(), std::move(bytes), order);
        else
            splice.Insert(layout.firstImageData, std::move(bytes), order);
    };
    // A family not set in blocks adds nothing to the splice, so its chunk is copied unchanged.
    if (blocks.exif) {
        std::vector<std::uint8_t> chunk;
        PngChunks::Append(chunk, "eXIf", *blocks.exif);
        place(layout.exif, 0, std::move(chunk));
    }
    if (blocks.xmp) {
        // The five zeros added next are the keyword's NUL, the flag, the method and the NULs of
        // two empty strings. The packet then starts at 17 + 5 = 22, where InternationalText finds
        // it.
        std::vector<std::uint8_t> data(kXmpKeyword.begin(), kXmpKeyword.end());
        // No compression, no language, no translated keyword.
        data.insert(data.end(), {0, 0, 0, 0, 0});
        data.insert(data.end(), blocks.xmp->begin(), blocks.xmp->end());
        std::vector<std::uint8_t> chunk;
        PngChunks::Append(chunk, "iTXt", data);
        place(layout.xmp, 1, std::move(chunk));
    }
    if (blocks.iptc) {
        std::vector<std::uint8_t> resources;
        // The new records go into the resources already there, so that other resources are not
        // dropped. If those cannot be decoded, the whole write fails, even when EXIF or XMP was
        // set too.
        if (layout.iptc) {
            const auto existing = ProfileResources(png, *layout.iptc);
            if (!existing)
                return std::nullopt;
            resources = *existing;
        }
        const auto withIptc = PhotoshopResources::WithIptc(resources, *blocks.iptc);
        if (!withIptc)
            return std::nullopt;
        const auto compressed = Deflate(ProfileText(*withIptc));
        if (compressed.empty())
            return std::nullopt;
        std::vector<std::uint8_t> data(kIptcKeyword.begin(), kIptcKeyword.end());
        // The NUL ending the keyword, then compression method 0, the two bytes LatinText skips.
        // The chunk is zTXt even where it replaces a tEXt.
        data.insert(data.end(), {0, 0});
        data.insert(data.end(), compressed.begin(), compressed.end());
        std::vector<std::uint8_t> chunk;
        PngChunks::Append(chunk, "zTXt", data);
        place(layout.iptc, 2, std::move(chunk));
    }
    std::vector<std::uint8_t> out;
    // The extra 4096 only spares a reallocation; larger blocks still fit.
    out.reserve(png.size() + 4096);
    splice.AppendTo(out, png, 0, png.size());
    return out;
}
