#include "pictures/png/PngTransform.h"

#include "framework/Translation.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/imaging/OrientedPixels.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/png/PngChunks.h"
#include "pictures/png/PngReader.h"
#include "pictures/png/PngWriter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr const char* kDamaged = N_("The PNG file is damaged or cut short.");

TransformFailure Refusal(const std::string& why) {
    return {0, Fill(Tr("The PNG file cannot be turned without changing it: %1"), why)};
}

// Chunks that PNG marks unsafe to copy once the pixels change, but that speak of the samples'
// values (colour, transparency, gamma, histogram, time) or of one pixel's size, never of where
// a pixel lies: moving the pixels leaves them true.
constexpr std::array<std::string_view, 16> kKnownUnsafeToCopy = {
    "PLTE", "tRNS", "bKGD", "sBIT", "hIST", "cHRM", "gAMA", "iCCP",
    "sRGB", "cICP", "mDCv", "cLLi", "sPLT", "tIME", "sCAL", "pCAL"};

bool IsAnimationChunk(const PngChunks::Chunk& chunk) {
    return chunk.Is("acTL") || chunk.Is("fcTL") || chunk.Is("fdAT");
}

// Bit 5 of the fourth letter of a chunk's type: lower case is safe to copy whatever changes.
bool IsSafeToCopy(const PngChunks::Chunk& chunk) {
    return (static_cast<unsigned char>(chunk.type[3]) & 0x20) != 0;
}

bool IsKnownUnsafeToCopy(const PngChunks::Chunk& chunk) {
    return std::ranges::any_of(kKnownUnsafeToCopy,
                               [&](std::string_view type) { return chunk.Is(type); });
}

// Why the file's chunks forbid an exact turn; empty when they allow it.
std::string RefusalOfChunks(const std::vector<PngChunks::Chunk>& chunks) {
    for (const PngChunks::Chunk& chunk : chunks) {
        if (IsAnimationChunk(chunk))
            return Tr("it is animated.");
        if (chunk.Is("IHDR") || chunk.Is("IDAT") || chunk.Is("IEND") || IsSafeToCopy(chunk) ||
            IsKnownUnsafeToCopy(chunk))
            continue;
        return Fill(
            Tr("its chunk \"%1\" is unknown to Vel and may depend on where the pixels lie."),
            std::string(chunk.type, 4));
    }
    return {};
}

// The stored samples, one pixel after another, each pixel a whole number of bytes.
struct Samples {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    std::size_t pixelBytes = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> bytes;
};

std::variant<Samples, TransformFailure> ReadSamples(std::span<const std::uint8_t> png) {
    PngReader reader(png);
    if (!reader.ReadInfo())
        return TransformFailure{0, Tr(kDamaged)};
    png_structp read = reader.Png();
    png_infop info = reader.Info();
    Samples samples;
    png_get_IHDR(read, info, &samples.width, &samples.height, &samples.bitDepth,
                 &samples.colourType, &samples.interlace, nullptr, nullptr);
    if (std::uint64_t{samples.width} * samples.height >
        static_cast<std::uint64_t>(Image::GetPixelBudget()))
        return TransformFailure{0, Tr("The picture is too large to turn.")};
    if (samples.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        if (png_get_PLTE(read, info, &palette, &count) == PNG_INFO_PLTE)
            samples.palette.assign(palette, palette + count);
    }
    // Samples below 8 bits are read one to a byte, so that every pixel is whole bytes.
    if (samples.bitDepth < 8)
        png_set_packing(read);
    const int passes = png_set_interlace_handling(read);
    if (!reader.UpdateInfo())
        return TransformFailure{0, Tr(kDamaged)};
    samples.pixelBytes =
        std::size_t{png_get_channels(read, info)} * (samples.bitDepth == 16 ? 2 : 1);
    const std::size_t rowBytes = samples.pixelBytes * samples.width;
    if (png_get_rowbytes(read, info) != rowBytes)
        return TransformFailure{0, Tr(kDamaged)};
    samples.bytes.resize(rowBytes * samples.height);
    std::vector<png_bytep> rows(samples.height);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = samples.bytes.data() + y * rowBytes;
    const int height = static_cast<int>(samples.height);
    if (reader.ReadRows(rows.data(), height, passes) !=
            static_cast<std::size_t>(height) * static_cast<std::size_t>(passes) ||
        !reader.ReadEnd())
        return TransformFailure{0, Tr(kDamaged)};
    return samples;
}

// A PNG file of the samples in their colour type, depth and interlacing, from which the header
// and the pixel data are taken.
std::optional<std::vector<std::uint8_t>> Encode(const Samples& samples) {
    PngWriter writer;
    if (!writer.SetHeader(samples.width, samples.height, samples.bitDepth, samples.colourType,
                          samples.interlace))
        return std::nullopt;
    // libpng will not write palette indices without a palette; only the pixel data is kept.
    if (!samples.palette.empty() &&
        !writer.SetPalette(samples.palette.data(), static_cast<int>(samples.palette.size())))
        return std::nullopt;
    const std::size_t rowBytes = samples.pixelBytes * samples.width;
    std::vector<png_bytep> rows(samples.height);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(samples.bytes.data() + y * rowBytes);
    if (!writer.Write(rows.data(), samples.bitDepth < 8))
        return std::nullopt;
    return std::move(writer.Bytes());
}

void AppendWhole(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> png,
                 const PngChunks::Chunk& chunk) {
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(chunk.start),
               png.begin() + static_cast<std::ptrdiff_t>(chunk.End()));
}

// pHYs: pixels per unit along x, then along y, then the unit.
std::vector<std::uint8_t> SwappedPhysicalSize(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out(data.begin(), data.end());
    if (out.size() == 9)
        std::swap_ranges(out.begin(), out.begin() + 4, out.begin() + 4);
    return out;
}

// sCAL: the unit, then a pixel's width and height as text, apart by a NUL.
std::vector<std::uint8_t> SwappedScale(std::span<const std::uint8_t> data) {
    const auto nul = std::find(data.begin() + std::min<std::size_t>(1, data.size()), data.end(), 0);
    if (data.empty() || nul == data.end())
        return {data.begin(), data.end()};
    std::vector<std::uint8_t> out(data.begin(), data.begin() + 1);
    out.insert(out.end(), nul + 1, data.end());
    out.push_back(0);
    out.insert(out.end(), data.begin() + 1, nul);
    return out;
}

} // namespace

TransformResult PngTransform::Transform(std::span<const std::uint8_t> png,
                                        Transformation transformation) {
    const auto chunks = PngChunks::Scan(png);
    if (!chunks)
        return TransformFailure{0, Tr(kDamaged)};
    if (const std::string why = RefusalOfChunks(*chunks); !why.empty())
        return Refusal(why);
    auto read = ReadSamples(png);
    if (auto* failure = std::get_if<TransformFailure>(&read))
        return *failure;
    Samples& samples = std::get<Samples>(read);

    const int orientation = Orientation::Compose(
        transformation, ExifOrientation::ReadExif(PngChunks::FindData(png, "eXIf")));
    const bool swap = Orientation::SwapsAxes(orientation);
    samples.bytes = OrientedPixels::ApplyToSamples(samples.bytes, static_cast<int>(samples.width),
                                                   static_cast<int>(samples.height),
                                                   samples.pixelBytes, orientation);
    if (swap)
        std::swap(samples.width, samples.height);
    const auto encoded = Encode(samples);
    const auto encodedChunks = encoded ? PngChunks::Scan(*encoded) : std::nullopt;
    if (!encodedChunks)
        return TransformFailure{0, Tr("The turned picture could not be compressed.")};

    std::vector<std::uint8_t> out(png.begin(), png.begin() + PngChunks::kSignatureSize);
    bool pixelsWritten = false;
    for (const PngChunks::Chunk& chunk : *chunks) {
        const auto data = png.subspan(chunk.data, chunk.length);
        if (chunk.Is("IHDR") || chunk.Is("IDAT")) {
            if (chunk.Is("IDAT") && pixelsWritten)
                continue;
            for (const PngChunks::Chunk& made : *encodedChunks) {
                if (made.Is(std::string_view(chunk.type, 4)))
                    AppendWhole(out, *encoded, made);
            }
            pixelsWritten = pixelsWritten || chunk.Is("IDAT");
        } else if (chunk.Is("eXIf")) {
            PngChunks::Append(out, "eXIf", ExifOrientation::UprightExif(data, swap));
        } else if (swap && chunk.Is("pHYs")) {
            PngChunks::Append(out, "pHYs", SwappedPhysicalSize(data));
        } else if (swap && chunk.Is("sCAL")) {
            PngChunks::Append(out, "sCAL", SwappedScale(data));
        } else {
            AppendWhole(out, png, chunk);
        }
    }
    // Whatever follows the end of the PNG stays after it.
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(chunks->back().End()),
               png.end());
    return out;
}

std::optional<TransformFailure> PngTransform::ApplyToFile(const std::string& path,
                                                          std::span<const std::uint8_t> png,
                                                          Transformation transformation) {
    return ReplaceWithResult(path, Transform(png, transformation));
}
