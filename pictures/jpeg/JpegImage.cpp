#include "pictures/jpeg/JpegImage.h"

#include "pictures/colour/ColourConversion.h"
#include "pictures/jpeg/JpegDcScans.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/jpeg/LibJpegHandle.h"
#include "pictures/jpeg/TurboJpegHandle.h"
#include "pictures/metadata/ExifOrientation.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

struct Scale {
    int num;
    int denom;
};
// The scales the IDCT produces directly, smallest first.
constexpr std::array<Scale, 4> kScales = {{{1, 8}, {1, 4}, {1, 2}, {1, 1}}};

// One decompressor per thread: thumbnails are made on many threads at once.
thread_local std::unique_ptr<TurboJpegHandle> t_decompressor;

TurboJpegHandle& Decompressor() {
    if (!t_decompressor)
        t_decompressor = std::make_unique<TurboJpegHandle>(TurboJpegHandle::Kind::Decompress);
    return *t_decompressor;
}

// TurboJPEG leaves a handle half way through a header after an error there, and every later
// call on it then fails: a failed handle is replaced.
void DropDecompressor() {
    t_decompressor.reset();
}

int Scaled(int size, Scale scale) {
    return (size * scale.num + scale.denom - 1) / scale.denom;
}

// As many as TurboJPEG's TJFLAG_LIMITSCANS allows.
constexpr int kMaxProgressiveScans = 500;

std::int64_t Pixels(int width, int height) {
    return std::int64_t{width} * height;
}

struct LibJpegHeader {
    int width = 0;
    int height = 0;
    bool cmyk = false;
};

std::optional<LibJpegHeader> ReadLibJpegHeader(std::span<const std::uint8_t> jpeg) {
    LibJpegHandle handle;
    jpeg_decompress_struct& info = handle.Decompressor();
    LibJpegHeader header;
    const bool ok = handle.Run([&] {
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&info, TRUE);
        header.width = static_cast<int>(info.image_width);
        header.height = static_cast<int>(info.image_height);
        header.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    });
    if (!ok)
        return std::nullopt;
    return header;
}

// Block smoothing guesses the AC coefficients a progressive file has not given yet; a file cut
// down to its DC scans must be decoded without, to give the pixels of the whole file.
enum class BlockSmoothing { AsLibJpeg, Off };

// Decodes into the buffer (width x height pixels of 3 or, for CMYK, 4 bytes) at the scale;
// nullopt when libjpeg fails, else whether the file ended before the picture did.
std::optional<bool> DecodeWithLibJpeg(std::span<const std::uint8_t> jpeg, Scale scale, bool cmyk,
                                      int width, int height, std::vector<std::uint8_t>& buffer,
                                      BlockSmoothing smoothing = BlockSmoothing::AsLibJpeg) {
    LibJpegHandle handle;
    handle.LimitScans(kMaxProgressiveScans);
    jpeg_decompress_struct& info = handle.Decompressor();
    const int components = cmyk ? 4 : 3;
    const bool ok = handle.Run([&] {
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&info, TRUE);
        info.scale_num = static_cast<unsigned>(scale.num);
        info.scale_denom = static_cast<unsigned>(scale.denom);
        info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        // As with TurboJPEG: reduced-size decodes are for thumbnails.
        info.do_fancy_upsampling = scale.num == scale.denom ? TRUE : FALSE;
        if (smoothing == BlockSmoothing::Off)
            info.do_block_smoothing = FALSE;
        jpeg_start_decompress(&info);
        if (info.output_width != static_cast<JDIMENSION>(width) ||
            info.output_height != static_cast<JDIMENSION>(height) ||
            info.output_components != components)
            handle.Fail("libjpeg decodes the picture at another size.");
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = buffer.data() + static_cast<std::size_t>(info.output_scanline) *
                                               static_cast<std::size_t>(width) * components;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    });
    if (!ok)
        return std::nullopt;
    return handle.SawCutShortData();
}

// libjpeg's words when the data ran out before the picture did: at the end of the file
// ("Premature end of JPEG file") or at a marker ("premature end of data segment": an end marker
// appended to a cut file, another file after it). TurboJPEG tells only the last warning, and
// after a marker was hit too early the reading of the markers that follow may fail too, which it
// tells as a warning once the pixels are out ("Invalid JPEG file structure: two SOI markers").
bool IsCutShortWarning(const char* text) {
    for (const char* words : {"Premature end of JPEG file", "premature end of data segment",
                              "Invalid JPEG file structure", "Unsupported marker type"}) {
        if (std::strstr(text, words) != nullptr)
            return true;
    }
    return false;
}

} // namespace

JpegImage::JpegImage(std::vector<std::uint8_t> bytes, std::optional<int> orientation)
    : m_bytes(std::move(bytes)) {
    TurboJpegHandle& handle = Decompressor();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (!handle.IsValid() || tjDecompressHeader3(handle.Get(), m_bytes.data(), m_bytes.size(),
                                                 &width, &height, &subsampling, &colorspace) != 0) {
        DropDecompressor();
        const auto header = ReadLibJpegHeader(m_bytes);
        if (!header)
            return;
        m_libjpeg = true;
        width = header->width;
        height = header->height;
        colorspace = header->cmyk ? TJCS_CMYK : TJCS_RGB;
    }
    if (width <= 0 || height <= 0)
        return;
    m_storedWidth = width;
    m_storedHeight = height;
    m_colorspace = colorspace;
    static constexpr std::array<std::uint8_t, 5> kAdobe = {'A', 'd', 'o', 'b', 'e'};
    if (const auto segments = JpegMarkers::Scan(m_bytes)) {
        for (const auto& segment : *segments) {
            if (JpegMarkers::IsProgressiveFrame(segment.marker))
                m_progressive = true;
            if (segment.marker == 0xEE && JpegMarkers::PayloadStartsWith(m_bytes, segment, kAdobe))
                m_adobe = true;
        }
    }
    // Only a progressive decode holds the coefficients. The budget counts pixels of 3 bytes; a
    // 4:2:0 picture's coefficients take about its pixel count, a 4:4:4 or CMYK one's two or three
    // times that.
    if (m_progressive) {
        const auto frame = JpegMarkers::ReadFrame(m_bytes);
        m_coefficientPixels =
            frame ? (frame->CoefficientBytes() + 2) / 3 : Pixels(m_storedWidth, m_storedHeight);
    }
    SetGeometry(width, height, orientation ? *orientation : ExifOrientation::Read(m_bytes));
}

std::optional<DecodedImage::Decode> JpegImage::DecodeCovering(int minWidth, int minHeight) {
    const std::int64_t budget = GetPixelBudget();
    // A progressive file holds the coefficients of the whole picture in memory whatever the
    // scale, so they must fit the budget.
    if (m_progressive && m_coefficientPixels > budget)
        return std::nullopt;
    // Every 8 x 8 block takes at least one bit in any JPEG. A file with less data than that is
    // a header claiming a size it cannot hold: decoding it would fill a huge buffer with grey.
    const std::int64_t blocks =
        std::int64_t{(m_storedWidth + 7) / 8} * std::int64_t{(m_storedHeight + 7) / 8};
    if (static_cast<std::int64_t>(m_bytes.size()) * 8 < blocks)
        return std::nullopt;
    std::size_t chosen = kScales.size() - 1;
    for (std::size_t i = 0; i < kScales.size(); ++i) {
        if (Scaled(m_storedWidth, kScales[i]) >= minWidth &&
            Scaled(m_storedHeight, kScales[i]) >= minHeight) {
            chosen = i;
            break;
        }
    }
    auto fits = [&](std::size_t i) {
        return Pixels(Scaled(m_storedWidth, kScales[i]), Scaled(m_storedHeight, kScales[i])) <=
               budget;
    };
    while (chosen > 0 && !fits(chosen))
        --chosen;
    if (!fits(chosen))
        return std::nullopt;

    Decode decode;
    const auto share = [&](std::size_t i) {
        return m_progressive
                   ? m_coefficientPixels
                   : Pixels(Scaled(m_storedWidth, kScales[i]), Scaled(m_storedHeight, kScales[i]));
    };
    if (!ReservePixels(decode, share(chosen))) {
        // Other pictures hold the rest of the budget: a smaller decode that fits what is free.
        std::optional<PixelBudget::Reservation> smaller;
        while (!m_progressive && !smaller && chosen > 0)
            smaller = PixelBudget::TryReserve(share(--chosen));
        if (!smaller) {
            NoteOutOfMemory();
            return std::nullopt;
        }
        decode.reservation = std::move(*smaller);
    }

    TurboJpegHandle& handle = Decompressor();
    if (!handle.IsValid())
        return std::nullopt;
    const Scale scale = kScales[chosen];
    const int width = Scaled(m_storedWidth, scale);
    const int height = Scaled(m_storedHeight, scale);
    const bool cmyk = m_colorspace == TJCS_CMYK || m_colorspace == TJCS_YCCK;
    const int format = cmyk ? TJPF_CMYK : TJPF_RGB;
    // Reduced-size decodes are for thumbnails, where the plain chroma upsampling cannot be seen.
    const int flags = TJFLAG_LIMITSCANS | (scale.num != scale.denom ? TJFLAG_FASTUPSAMPLE : 0);

    decode.largest = chosen == kScales.size() - 1 || !fits(chosen + 1);
    decode.pixels.width = width;
    decode.pixels.height = height;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(Pixels(width, height)) *
                                     tjPixelSize[format]);
    CountDecode();
    // At 1/8 scale only the DC coefficients count: a progressive file is read from those scans.
    std::optional<std::vector<std::uint8_t>> dcScans;
    if (m_progressive && chosen == 0)
        dcScans = JpegDcScans::Extract(m_bytes);
    if (dcScans || m_libjpeg) {
        const auto cutShort = dcScans
                                  ? DecodeWithLibJpeg(*dcScans, scale, cmyk, width, height, buffer,
                                                      BlockSmoothing::Off)
                                  : DecodeWithLibJpeg(m_bytes, scale, cmyk, width, height, buffer);
        if (!cutShort)
            return std::nullopt;
        decode.cutShort = *cutShort;
    } else if (tjDecompress2(handle.Get(), m_bytes.data(), m_bytes.size(), buffer.data(), width, 0,
                             height, format, flags) != 0) {
        // A truncated file decodes with a warning and grey where data is missing: that is kept
        // for viewing. Other warnings (stray bytes before a marker, common in camera files)
        // change nothing.
        if (tjGetErrorCode(handle.Get()) != TJERR_WARNING) {
            DropDecompressor();
            return std::nullopt;
        }
        decode.cutShort = IsCutShortWarning(handle.LastError());
    }
    if (cmyk) {
        decode.pixels.pixels.resize(static_cast<std::size_t>(Pixels(width, height)) * 3);
        // Through the file's own CMYK profile, else the standard one.
        ColourProfile inks = GetColourProfile();
        inks.SetInvertedCmyk(m_adobe);
        ColourConversion::CmykToSrgb(buffer, inks, decode.pixels);
        decode.srgb = true;
    } else {
        decode.pixels.pixels = std::move(buffer);
    }
    return decode;
}
