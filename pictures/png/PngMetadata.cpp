#include "pictures/png/PngMetadata.h"

#include "pictures/metadata/ByteSplice.h"
#include "pictures/metadata/Exiv2Metadata.h"
#include "pictures/metadata/PhotoshopResources.h"
#include "pictures/png/PngChunks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <zlib.h>

namespace {

constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp";
constexpr std::string_view kProfilePrefix = "Raw profile type ";
constexpr std::string_view kIptcKeyword = "Raw profile type iptc";
constexpr std::string_view kExifDescriptionKeyword = "exif:ImageDescription";
// No metadata chunk comes near this; a text that inflates further is not read.
constexpr std::size_t kMaxInflated = std::size_t{16} << 20;
constexpr std::size_t kHexPerLine = 72;

using Chunk = PngChunks::Chunk;

std::string_view Text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<std::string> Inflate(std::span<const std::uint8_t> compressed) {
    std::string out(std::max<std::size_t>(compressed.size() * 4, 1024), '\0');
    for (;;) {
        uLongf size = static_cast<uLongf>(out.size());
        const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                      compressed.data(), static_cast<uLong>(compressed.size()));
        if (result == Z_OK) {
            out.resize(size);
            return out;
        }
        if (result != Z_BUF_ERROR || out.size() >= kMaxInflated)
            return std::nullopt;
        out.resize(std::min(out.size() * 4, kMaxInflated));
    }
}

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
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end);
}

// The text of an iTXt chunk: keyword, compression flag and method, language, translated
// keyword, then the text itself, compressed or not.
std::optional<std::string> InternationalText(std::span<const std::uint8_t> data) {
    const std::string_view text = Text(data);
    std::size_t at = text.find('\0');
    if (at == std::string_view::npos || text.size() - at < 3)
        return std::nullopt;
    const bool compressed = text[at + 1] != 0;
    at += 3;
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
        if (text[at] < '0' || text[at] > '9' || ++digits > 9)
            return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(text[at] - '0');
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::min(length, text.size() / 2));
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
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

// A profile's text as ImageMagick writes it: the name line, the length, and the bytes in hex.
std::string ProfileText(std::string_view name, std::span<const std::uint8_t> bytes) {
    char length[16];
    std::snprintf(length, sizeof length, "%8zu", bytes.size());
    std::string text = "\n" + std::string(name) + "\n" + std::string(length) + "\n";
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
        if ((i + 1) * 2 % kHexPerLine == 0)
            text += '\n';
    }
    if (bytes.size() * 2 % kHexPerLine != 0)
        text += '\n';
    return text;
}

// What a "Raw profile type NAME" text chunk holds, by its name (any case).
enum class Profile { None, Exif, Xmp, Iptc, Resources };

Profile ProfileOf(const Chunk& chunk, std::span<const std::uint8_t> data) {
    if (!chunk.Is("tEXt") && !chunk.Is("zTXt") && !chunk.Is("iTXt"))
        return Profile::None;
    const std::string_view keyword = Keyword(data);
    if (keyword.size() <= kProfilePrefix.size() || !keyword.starts_with(kProfilePrefix))
        return Profile::None;
    std::string name(keyword.substr(kProfilePrefix.size()));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "exif" || name == "app1")
        return Profile::Exif;
    if (name == "xmp")
        return Profile::Xmp;
    if (name == "iptc")
        return Profile::Iptc;
    if (name == "8bim")
        return Profile::Resources;
    return Profile::None;
}

// The bytes of a raw profile; nullopt when its text cannot be inflated or its hex is short.
std::optional<std::vector<std::uint8_t>> RawProfile(std::span<const std::uint8_t> png,
                                                    const Chunk& chunk) {
    const auto data = png.subspan(chunk.data, chunk.length);
    const auto text = chunk.Is("iTXt") ? InternationalText(data) : LatinText(chunk, data);
    if (!text)
        return std::nullopt;
    return ProfileBytes(*text);
}

// The TIFF block of a raw EXIF profile, which ImageMagick keeps after JPEG's "Exif\0\0".
std::vector<std::uint8_t> WithoutExifId(std::vector<std::uint8_t> bytes) {
    static constexpr std::uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0, 0};
    if (bytes.size() >= 6 && std::equal(std::begin(kExifId), std::end(kExifId), bytes.begin()))
        bytes.erase(bytes.begin(), bytes.begin() + 6);
    return bytes;
}

// Where each family's chunks are. A family read from the first chunk holding it (the PNG's own
// chunk before a raw profile); further copies go when the family is written, so no older text
// stays beside the new one. IPTC may be in several profiles (ImageMagick writes both "iptc"
// and "8bim"), each of which takes the new records.
struct Layout {
    std::optional<Chunk> exif;
    std::vector<Chunk> moreExif;
    std::optional<Chunk> xmp;
    std::vector<Chunk> moreXmp;
    std::vector<Chunk> iptc;
    // ImageMagick's copy of the EXIF description as a text property.
    std::optional<Chunk> exifDescriptionText;
    std::size_t firstImageData = 0;
};

void Take(std::optional<Chunk>& first, std::vector<Chunk>& more, const Chunk& chunk) {
    if (!first)
        first = chunk;
    else
        more.push_back(chunk);
}

Layout Classify(std::span<const std::uint8_t> png, const std::vector<Chunk>& chunks) {
    Layout layout;
    std::vector<Chunk> rawExif;
    std::vector<Chunk> rawXmp;
    for (const Chunk& chunk : chunks) {
        const auto data = png.subspan(chunk.data, chunk.length);
        const Profile profile = ProfileOf(chunk, data);
        if (chunk.Is("eXIf"))
            Take(layout.exif, layout.moreExif, chunk);
        else if (chunk.Is("iTXt") && Keyword(data) == kXmpKeyword)
            Take(layout.xmp, layout.moreXmp, chunk);
        else if (profile == Profile::Exif)
            rawExif.push_back(chunk);
        else if (profile == Profile::Xmp)
            rawXmp.push_back(chunk);
        else if (profile == Profile::Iptc || profile == Profile::Resources)
            layout.iptc.push_back(chunk);
        else if (chunk.Is("tEXt") && Keyword(data) == kExifDescriptionKeyword &&
                 !layout.exifDescriptionText)
            layout.exifDescriptionText = chunk;
        else if ((chunk.Is("IDAT") || chunk.Is("IEND")) && layout.firstImageData == 0)
            layout.firstImageData = chunk.start;
    }
    for (const Chunk& chunk : rawExif)
        Take(layout.exif, layout.moreExif, chunk);
    for (const Chunk& chunk : rawXmp)
        Take(layout.xmp, layout.moreXmp, chunk);
    return layout;
}

// The Photoshop resources a profile holds: as they are, or raw IPTC records put into them.
std::optional<std::vector<std::uint8_t>> ProfileResources(std::span<const std::uint8_t> png,
                                                          const Chunk& chunk) {
    auto bytes = RawProfile(png, chunk);
    if (!bytes)
        return std::nullopt;
    if (!bytes->empty() && (*bytes)[0] == 0x1C)
        return PhotoshopResources::WithIptc({}, *bytes);
    return bytes;
}

std::vector<std::uint8_t> TextChunk(std::string_view type, std::string_view keyword,
                                    std::span<const std::uint8_t> header,
                                    std::span<const std::uint8_t> text) {
    std::vector<std::uint8_t> data(keyword.begin(), keyword.end());
    data.push_back(0);
    data.insert(data.end(), header.begin(), header.end());
    data.insert(data.end(), text.begin(), text.end());
    std::vector<std::uint8_t> chunk;
    PngChunks::Append(chunk, type, data);
    return chunk;
}

// A "Raw profile type" chunk of the profile's keyword holding the resources, compressed.
std::optional<std::vector<std::uint8_t>> ResourcesChunk(std::span<const std::uint8_t> png,
                                                        const std::optional<Chunk>& existing,
                                                        std::span<const std::uint8_t> records) {
    std::string keyword(kIptcKeyword);
    std::string name = "IPTC profile";
    std::vector<std::uint8_t> resources;
    if (existing) {
        keyword = Keyword(png.subspan(existing->data, existing->length));
        if (ProfileOf(*existing, png.subspan(existing->data, existing->length)) ==
            Profile::Resources)
            name = "8bim";
        // A profile no program can read (its text does not inflate, its hex is cut short) is
        // replaced whole: it loses nothing anyone could see.
        if (const auto old = ProfileResources(png, *existing))
            resources = *old;
    }
    const auto withIptc = PhotoshopResources::WithIptc(resources, records);
    if (!withIptc)
        return std::nullopt;
    const auto compressed = Deflate(ProfileText(name, *withIptc));
    if (compressed.empty())
        return std::nullopt;
    static constexpr std::uint8_t kDeflate[] = {0};
    return TextChunk("zTXt", keyword, kDeflate, compressed);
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
        if (layout.exif->Is("eXIf")) {
            contents.blocks.exif = std::vector<std::uint8_t>(data.begin(), data.end());
        } else {
            // A raw profile that does not read counts as EXIF exiv2 cannot parse.
            contents.blocks.exif = WithoutExifId(
                RawProfile(png, *layout.exif).value_or(std::vector<std::uint8_t>{'?'}));
        }
    }
    if (layout.xmp) {
        // A packet that cannot be inflated stays as it is: exiv2 cannot parse it, so it is
        // never written over.
        const auto data = png.subspan(layout.xmp->data, layout.xmp->length);
        if (layout.xmp->Is("iTXt")) {
            contents.blocks.xmp = InternationalText(data).value_or(std::string(Text(data)));
        } else {
            const auto bytes = RawProfile(png, *layout.xmp);
            contents.blocks.xmp =
                bytes ? std::string(bytes->begin(), bytes->end()) : std::string(Text(data));
        }
    }
    // The first IPTC profile that reads; one that no program can read holds no IPTC.
    for (const Chunk& chunk : layout.iptc) {
        const auto resources = ProfileResources(png, chunk);
        if (!resources)
            continue;
        auto iptc = PhotoshopResources::FindIptc(*resources);
        contents.iptcBroken = !iptc.valid;
        contents.blocks.iptc = std::move(iptc.records);
        if (contents.iptcBroken || contents.blocks.iptc)
            break;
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
    const auto place = [&](const std::optional<Chunk>& existing, int order,
                           std::vector<std::uint8_t> bytes) {
        if (existing)
            splice.Replace(existing->start, existing->End(), std::move(bytes), order);
        else
            splice.Insert(layout.firstImageData, std::move(bytes), order);
    };
    const auto drop = [&](const std::vector<Chunk>& copies) {
        for (const Chunk& chunk : copies)
            splice.Replace(chunk.start, chunk.End(), {});
    };
    if (blocks.exif) {
        std::vector<std::uint8_t> chunk;
        PngChunks::Append(chunk, "eXIf", *blocks.exif);
        place(layout.exif, 0, std::move(chunk));
        drop(layout.moreExif);
        if (layout.exifDescriptionText) {
            const auto description = Exiv2Metadata::ExifDescription(*blocks.exif);
            std::vector<std::uint8_t> mirror;
            if (description && !description->empty())
                mirror =
                    TextChunk("tEXt", kExifDescriptionKeyword, {},
                              std::span(reinterpret_cast<const std::uint8_t*>(description->data()),
                                        description->size()));
            splice.Replace(layout.exifDescriptionText->start, layout.exifDescriptionText->End(),
                           std::move(mirror));
        }
    }
    if (blocks.xmp) {
        // No compression, no language, no translated keyword.
        static constexpr std::uint8_t kPlain[] = {0, 0, 0, 0};
        place(layout.xmp, 1,
              TextChunk("iTXt", kXmpKeyword, kPlain,
                        std::span(reinterpret_cast<const std::uint8_t*>(blocks.xmp->data()),
                                  blocks.xmp->size())));
        drop(layout.moreXmp);
    }
    if (blocks.iptc) {
        if (layout.iptc.empty()) {
            auto chunk = ResourcesChunk(png, std::nullopt, *blocks.iptc);
            if (!chunk)
                return std::nullopt;
            place(std::nullopt, 2, std::move(*chunk));
        }
        for (const Chunk& existing : layout.iptc) {
            auto chunk = ResourcesChunk(png, existing, *blocks.iptc);
            if (!chunk)
                return std::nullopt;
            place(existing, 2, std::move(*chunk));
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(png.size() + 4096);
    splice.AppendTo(out, png, 0, png.size());
    return out;
}
