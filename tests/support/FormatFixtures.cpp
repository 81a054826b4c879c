/*
 * Builds test pictures and encodes them as PNG, WebP, HEIF and JPEG XL files in memory, with the
 * metadata, colour information and orientation a test asks for. The encoders start from 8-bit RGBA
 * pixels and drop or reduce channels as their options say; Opaque and QuartersWithAlpha supply
 * such pixels, and OverBlack flattens them for comparison. ExifBlock provides the orientation that
 * EncodePng and EncodeWebP embed, while EncodeHeif and EncodeJxl take EXIF bytes from the caller.
 * PNG and WebP get their extra chunks after encoding, HEIF and JPEG XL through their libraries.
 * Failures reported by a library are mostly thrown as std::runtime_error.
 */
#include "support/FormatFixtures.h"

#include "pictures/imaging/OrientedPixels.h"
#include "pictures/png/PngChunks.h"
#include "pictures/png/PngWriter.h"
#include "pictures/webp/WebPMuxer.h"

#include <algorithm>
#include <array>
#include <jxl/encode.h>
#include <libheif/heif.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <webp/encode.h>
#include <webp/mux.h>

namespace fixtures {

// Widens each RGB triple to RGBA with full alpha, so a plain picture can go to the encoders below.
RgbaImage Opaque(const RgbImage& image) {
    RgbaImage out{image.width, image.height, {}};
    out.pixels.reserve(image.pixels.size() / 3 * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        out.pixels.insert(out.pixels.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                          image.pixels.begin() + static_cast<std::ptrdiff_t>(i + 3));
        out.pixels.push_back(255);
    }
    return out;
}

// Red and green lie above blue and white, so a turn or mirroring shows in where the colours end
// up. Two horizontal bands of lower alpha cross the quarters.
RgbaImage QuartersWithAlpha(int width, int height) {
    RgbaImage out{width, height, {}};
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With an odd width the right half takes the extra column: width 5 splits into 2 and
            // 3. Rows split the same way.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            const std::array<std::uint8_t, 3> colour =
                bottom ? (right ? std::array<std::uint8_t, 3>{255, 255, 255}
                                : std::array<std::uint8_t, 3>{0, 0, 255})
                       : (right ? std::array<std::uint8_t, 3>{0, 255, 0}
                                : std::array<std::uint8_t, 3>{255, 0, 0});
            // Cuts the height into eighths. At height 16, rows 6 and 7 are band 3 and fully
            // transparent, rows 10 and 11 are band 5 at alpha 128, and the rest is opaque. One
            // band thus lies in the upper half and one in the lower.
            const int band = y * 8 / height;
            const std::uint8_t alpha = band == 3 ? 0 : band == 5 ? 128 : 255;
            std::uint8_t* p = out.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = colour[0];
            p[1] = colour[1];
            p[2] = colour[2];
            p[3] = alpha;
        }
    }
    return out;
}

// Multiplies each colour by its alpha, which is what compositing on black comes to. Colours under
// alpha 0 all become black, so two pictures that differ just there compare equal.
RgbImage OverBlack(const RgbaImage& image) {
    RgbImage out{image.width, image.height, {}};
    out.pixels.reserve(image.pixels.size() / 4 * 3);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const unsigned alpha = image.pixels[i + 3];
        // Adding 127 before dividing rounds to the nearest value: 200 at alpha 128 is (25600 +
        // 127) / 255 = 100, and 255 at alpha 128 gives 128.
        for (int c = 0; c < 3; ++c)
            out.pixels.push_back(
                static_cast<std::uint8_t>((image.pixels[i + c] * alpha + 127) / 255));
    }
    return out;
}

RgbImage Oriented(const RgbImage& image, int orientation) {
    return OrientedPixels::Apply(image, orientation);
}

// A minimal big-endian TIFF block of 26 bytes: the header, a directory at offset 8 with one entry,
// and a zero for no further directory. The entry is tag 0x0112, orientation, as one 16-bit number.
// Such a value sits in the first two bytes of its four-byte field, hence the two zeros after it.
// There is no "Exif" prefix in front.
std::vector<std::uint8_t> ExifBlock(int orientation) {
    return {'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
            0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, static_cast<std::uint8_t>(orientation),
            0,    0,    0, 0,  0, 0};
}

// Turns the RGBA pixels into samples of the wanted kind, has PngWriter write them, and then, if
// asked, rebuilds the file with extra chunks. The header, palette and transparency must all be set
// on the info structure before Write is called.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image, const PngOptions& options) {
    PngWriter writer;
    if (!writer.IsValid())
        throw std::runtime_error("no PNG writer");
    png_structp png = writer.Png();
    png_infop info = writer.Info();
    const bool sixteen = options.kind == PngKind::Rgb16 || options.kind == PngKind::Rgba16;
    const bool alpha = options.kind == PngKind::Rgba8 || options.kind == PngKind::Rgba16;
    int colourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    if (options.kind == PngKind::Gray8 || options.kind == PngKind::Gray1)
        colourType = PNG_COLOR_TYPE_GRAY;
    if (options.kind == PngKind::Palette)
        colourType = PNG_COLOR_TYPE_PALETTE;
    // Gray1 declares one bit a sample and the 16-bit kinds sixteen; the others, the palette among
    // them, use eight.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height),
                 sixteen                          ? 16
                 : options.kind == PngKind::Gray1 ? 1
                                                  : 8,
                 colourType, options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    // Maps a colour with its alpha to its place in the palette. Alpha is part of the key, so the
    // same RGB at two alphas takes two entries.
    std::map<std::array<std::uint8_t, 4>, std::uint8_t> indices;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = image.pixels.data() + i * 4;
        switch (options.kind) {
        case PngKind::Gray8:
            // Green stands for the grey value, with no weighting of the three channels.
            samples.push_back(p[1]);
            break;
        case PngKind::Gray1:
            // Still one byte a pixel here, holding 0 or 1, with the threshold at 128.
            samples.push_back(p[1] >= 128 ? 1 : 0);
            break;
        case PngKind::Palette: {
            const std::array<std::uint8_t, 4> key{p[0], p[1], p[2], p[3]};
            auto found = indices.find(key);
            // Colours get numbers in the order they first appear. Once 256 are taken, a new colour
            // is not added and its pixel falls back to entry 0, so a picture meant to survive
            // unchanged needs at most 256 colours.
            if (found == indices.end() && palette.size() < 256) {
                found = indices.emplace(key, static_cast<std::uint8_t>(palette.size())).first;
                palette.push_back({p[0], p[1], p[2]});
                paletteAlpha.push_back(p[3]);
            }
            samples.push_back(found == indices.end() ? 0 : found->second);
            break;
        }
        default:
            // The kinds without alpha leave out the fourth byte. For 16 bits each byte is written
            // twice: 0x80 becomes 0x8080, which is 128 * 257 = 32896, so 255 reaches exactly
            // 65535.
            for (int c = 0; c < (alpha ? 4 : 3); ++c) {
                samples.push_back(p[c]);
                if (sixteen)
                    samples.push_back(p[c]); // v * 257, big-endian
            }
        }
    }
    if (options.kind == PngKind::Palette) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        // The alpha table is written just when some entry is not opaque, so an opaque palette
        // picture has no tRNS chunk.
        if (std::ranges::any_of(paletteAlpha, [](png_byte a) { return a != 0xFF; }))
            png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()),
                         nullptr);
    }
    if (options.transparentGrey && options.kind == PngKind::Gray8) {
        // In a grey PNG the tRNS chunk holds one grey value, and pixels of exactly that value are
        // transparent. The other kinds ignore this option.
        png_color_16 grey{};
        grey.gray = *options.transparentGrey;
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    // Derived from the samples gathered, so it fits each kind: a 4x2 Rgba16 picture has 64 bytes,
    // 32 a row. The height must not be 0.
    const std::size_t rowBytes = samples.size() / static_cast<std::size_t>(image.height);
    std::vector<png_bytep> rows;
    // The row pointers point into samples, which must not grow from here until the write is done.
    for (int y = 0; y < image.height; ++y)
        rows.push_back(samples.data() + static_cast<std::size_t>(y) * rowBytes);
    // The flag is set for Gray1 alone, the kind whose samples take a whole byte here while the
    // file has one bit for each.
    if (!writer.Write(rows.data(), options.kind == PngKind::Gray1))
        throw std::runtime_error("PNG not written");
    std::vector<std::uint8_t> bytes = writer.Bytes();
    if (!options.exifOrientation && options.chunks.empty())
        return bytes;

    // eXIf and the other chunks go in by hand, before the first IDAT (eXIf also before IEND).
    const auto chunks = PngChunks::Scan(bytes);
    if (!chunks)
        throw std::runtime_error("PNG unreadable");
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + PngChunks::kSignatureSize);
    bool chunksPlaced = false;
    // Starts as done when no orientation is wanted, so the loop needs no further test for it.
    bool exifPlaced = !options.exifOrientation;
    for (const auto& chunk : *chunks) {
        // A PNG may hold several IDAT chunks, which must stay together; the flag makes the
        // insertion happen once, before the first. If eXIf goes there too, it follows these
        // chunks.
        if (!chunksPlaced && chunk.Is("IDAT")) {
            for (const auto& [type, data] : options.chunks)
                PngChunks::Append(out, type, data);
            chunksPlaced = true;
        }
        if (!exifPlaced && chunk.Is(options.exifLast ? "IEND" : "IDAT")) {
            PngChunks::Append(out, "eXIf", ExifBlock(*options.exifOrientation));
            exifPlaced = true;
        }
        // The chunk from the encoder is copied byte for byte, after whatever had to go in front of
        // it.
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(chunk.start),
                   bytes.begin() + static_cast<std::ptrdiff_t>(chunk.End()));
    }
    return out;
}

// Encodes with libwebp's simple interface, lossy at quality 90, and goes through WebPMuxer just
// when metadata is wanted. These simple calls may change colours under alpha 0 even when lossless,
// so compare such pictures by OverBlack.
std::vector<std::uint8_t> EncodeWebP(const RgbaImage& image, const WebPOptions& options) {
    std::uint8_t* output = nullptr;
    const std::size_t size = options.kind == WebPKind::Lossless
                                 ? WebPEncodeLosslessRGBA(image.pixels.data(), image.width,
                                                          image.height, image.width * 4, &output)
                                 : WebPEncodeRGBA(image.pixels.data(), image.width, image.height,
                                                  image.width * 4, 90, &output);
    // libwebp allocated the output, so it has to be released by WebPFree, on the throwing path as
    // well.
    const std::unique_ptr<std::uint8_t, decltype(&WebPFree)> owned(output, &WebPFree);
    if (size == 0)
        throw std::runtime_error("WebP not written");
    std::vector<std::uint8_t> bytes(output, output + size);
    if (!options.exifOrientation && options.chunks.empty())
        return bytes;
    WebPMuxer mux(bytes);
    if (options.exifOrientation && !mux.SetChunk("EXIF", ExifBlock(*options.exifOrientation)))
        throw std::runtime_error("EXIF not set");
    for (const auto& [type, data] : options.chunks) {
        // A RIFF chunk is named by exactly four characters, so a type of another length is refused
        // before it reaches the muxer.
        if (type.size() != 4 || !mux.SetChunk(type.c_str(), data))
            throw std::runtime_error("chunk not set");
    }
    auto assembled = mux.Assemble();
    if (!assembled)
        throw std::runtime_error("WebP not assembled");
    return *assembled;
}

// Encodes the frames losslessly, each shown for 100 ms. The first frame sets the size of the
// canvas, and the others must have the same width and height, as their pixels are read with its
// row length.
std::vector<std::uint8_t> EncodeAnimatedWebP(const std::vector<RgbaImage>& frames) {
    WebPAnimEncoderOptions animOptions;
    WebPConfig config;
    if (frames.empty() || !WebPAnimEncoderOptionsInit(&animOptions) || !WebPConfigInit(&config))
        throw std::runtime_error("no WebP animation encoder");
    config.lossless = 1;
    const int width = frames.front().width;
    const int height = frames.front().height;
    const std::unique_ptr<WebPAnimEncoder, decltype(&WebPAnimEncoderDelete)> encoder(
        WebPAnimEncoderNew(width, height, &animOptions), &WebPAnimEncoderDelete);
    int timestamp = 0;
    for (const RgbaImage& frame : frames) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Keeps the picture as ARGB instead of YUV, which lossless coding needs to preserve the
        // colours.
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        const bool added = WebPPictureImportRGBA(&picture, frame.pixels.data(), width * 4) &&
                           WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        // Released before the result is looked at, so that the exception does not leak the
        // picture.
        WebPPictureFree(&picture);
        if (!added)
            throw std::runtime_error("WebP frame not added");
        timestamp += 100;
    }
    WebPData data;
    WebPDataInit(&data);
    // The null frame ends the animation, and its timestamp gives the last frame its duration.
    // Three frames start at 0, 100 and 200, and this call says 300.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
        !WebPAnimEncoderAssemble(encoder.get(), &data))
        throw std::runtime_error("WebP animation not assembled");
    // The encoder's buffer is copied first, because WebPDataClear frees it.
    std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
}

namespace {

// The write callback of libheif. It appends, so the file comes out whole even if it arrives in
// several pieces; userdata is the vector given to heif_context_write.
heif_error AppendTo(heif_context*, const void* data, size_t size, void* userdata) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(userdata);
    bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(data),
                  static_cast<const std::uint8_t*>(data) + size);
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

// Turns libheif's error, returned by value, into an exception carrying the library's message.
void Check(heif_error error) {
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif: ") + error.message);
}

} // namespace

// Fills an interleaved libheif image, attaches the colour information, encodes it, and adds
// metadata and a thumbnail to the resulting handle before writing the file. Results handed back
// through raw pointers go into a unique_ptr after the call is checked, so a later throw releases
// them.
std::vector<std::uint8_t> EncodeHeif(const RgbaImage& image, const HeifOptions& options) {
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                              &heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    Check(heif_context_get_encoder_for_format(
        context.get(),
        options.codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1,
        &rawEncoder));
    const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(
        rawEncoder, &heif_encoder_release);
    Check(heif_encoder_set_lossy_quality(encoder.get(), 90));
    heif_image* rawImage = nullptr;
    // Above 8 bits each sample takes two bytes, low byte first, as the LE layouts say; that also
    // doubles the offsets used when filling the plane.
    const bool deep = options.bitDepth > 8;
    const heif_chroma chroma =
        deep ? (options.alpha ? heif_chroma_interleaved_RRGGBBAA_LE
                              : heif_chroma_interleaved_RRGGBB_LE)
             : (options.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    Check(heif_image_create(image.width, image.height, heif_colorspace_RGB, chroma, &rawImage));
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> picture(rawImage,
                                                                             &heif_image_release);
    Check(heif_image_add_plane(picture.get(), heif_channel_interleaved, image.width, image.height,
                               options.bitDepth));
    // libheif may pad its rows, so the distance between them is asked for and not worked out from
    // the width.
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(picture.get(), heif_channel_interleaved, &stride);
    const int channels = options.alpha ? 4 : 3;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < channels; ++c) {
                // The source has four channels whatever the output has, so the index steps by 4
                // here and by channels in the plane.
                const std::uint8_t value =
                    image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 +
                                 static_cast<std::size_t>(c)];
                // For x = 2, c = 1 with three deep channels the sample lies (2 * 3 + 1) * 2 = 14
                // bytes into the row.
                std::uint8_t* at = plane + static_cast<std::ptrdiff_t>(y) * stride +
                                   (x * channels + c) * (deep ? 2 : 1);
                if (!deep) {
                    *at = value;
                    continue;
                }
                // Stretches 0..255 to the ten-bit range 0..1023, rounded: 255 becomes 1023, and
                // 200 becomes (204600 + 127) / 255 = 802, stored as 0x22 0x03.
                const int wide = (value * 1023 + 127) / 255;
                at[0] = static_cast<std::uint8_t>(wide & 0xFF);
                at[1] = static_cast<std::uint8_t>(wide >> 8);
            }
    if (!options.icc.empty())
        Check(heif_image_set_raw_color_profile(picture.get(), "prof", options.icc.data(),
                                               options.icc.size()));
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    if (options.nclx) {
        // The pair holds the primaries first and the transfer characteristics second, as the
        // numbers libheif's enumerations use.
        nclx->color_primaries = static_cast<heif_color_primaries>(options.nclx->first);
        nclx->transfer_characteristics =
            static_cast<heif_transfer_characteristics>(options.nclx->second);
        nclx->full_range_flag = 1;
        Check(heif_image_set_nclx_color_profile(picture.get(), nclx));
    }
    const std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> encoding(
        heif_encoding_options_alloc(), &heif_encoding_options_free);
    if (options.nclx) {
        encoding->output_nclx_profile = nclx;
        // libheif leaves the nclx box out of HEIC files for older macOS unless told otherwise.
        encoding->macOS_compatibility_workaround_no_nclx_profile = 0;
    }
    // libheif numbers its orientations as EXIF does, 1 to 8, so the value passes through by a
    // cast.
    encoding->image_orientation = static_cast<heif_orientation>(options.orientation);
    heif_image_handle* rawHandle = nullptr;
    Check(heif_context_encode_image(context.get(), picture.get(), encoder.get(), encoding.get(),
                                    &rawHandle));
    heif_nclx_color_profile_free(nclx);
    const std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
        rawHandle, &heif_image_handle_release);
    // Metadata belongs to an encoded picture, so it can be added only once there is a handle.
    if (!options.exif.empty())
        Check(heif_context_add_exif_metadata(context.get(), handle.get(), options.exif.data(),
                                             static_cast<int>(options.exif.size())));
    if (!options.xmp.empty())
        Check(heif_context_add_XMP_metadata(context.get(), handle.get(), options.xmp.data(),
                                            static_cast<int>(options.xmp.size())));
    if (options.thumbnailSize > 0)
        Check(heif_context_encode_thumbnail(context.get(), picture.get(), handle.get(),
                                            encoder.get(), encoding.get(), options.thumbnailSize,
                                            nullptr));
    std::vector<std::uint8_t> bytes;
    // The 1 is the version of the writer structure. The vector passed in the next call comes back
    // to AppendTo as its userdata.
    heif_writer writer{1, &AppendTo};
    Check(heif_context_write(context.get(), &writer, &bytes));
    // libheif 1.15 puts the size as shown, after a quarter turn, into the ispe of the picture it
    // turns; the format (and every phone) has the size as stored there. The file is made as a
    // phone makes it.
    if (options.orientation >= 5) {
        // Writes four bytes, highest first, as the boxes store numbers: 640 becomes 0, 0, 2, 128.
        const auto put = [&](std::size_t at, int value) {
            for (int i = 0; i < 4; ++i)
                bytes[at + static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(static_cast<unsigned>(value) >> (24 - 8 * i));
        };
        const auto read = [&](std::size_t at) {
            return static_cast<int>(std::uint32_t{bytes[at]} << 24 |
                                    std::uint32_t{bytes[at + 1]} << 16 |
                                    std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3]);
        };
        for (std::size_t at = 4; at + 12 <= bytes.size(); ++at) {
            // After the box type come four bytes of version and flags, then the width at 8 and the
            // height at 12. Only a box holding exactly the swapped size is changed: for a 640x480
            // picture turned by orientation 6, 480x640 goes back to 640x480. Boxes of another
            // size, such as a smaller thumbnail's, stay as they are.
            if (std::string_view(reinterpret_cast<const char*>(bytes.data() + at), 4) == "ispe" &&
                read(at + 8) == image.height && read(at + 12) == image.width) {
                put(at + 8, image.width);
                put(at + 12, image.height);
            }
        }
    }
    return bytes;
}

// Sets up the encoder in the order libjxl wants: basic info, metadata boxes, alpha channel,
// colour, then the frames, and finally drains the output. Several frames make an animation; the
// first one gives the size for all.
std::vector<std::uint8_t> EncodeJxl(const std::vector<RgbaImage>& frames,
                                    const JxlOptions& options) {
    const std::unique_ptr<JxlEncoder, decltype(&JxlEncoderDestroy)> encoder(
        JxlEncoderCreate(nullptr), &JxlEncoderDestroy);
    if (!encoder || frames.empty())
        throw std::runtime_error("no JPEG XL encoder");
    const RgbaImage& first = frames.front();
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<std::uint32_t>(first.width);
    info.ysize = static_cast<std::uint32_t>(first.height);
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    // JPEG XL counts alpha as an extra channel beside the three of colour, so it is declared here
    // and described again further down.
    info.num_extra_channels = options.alpha ? 1 : 0;
    info.alpha_bits = options.alpha ? 8 : 0;
    info.orientation = static_cast<JxlOrientation>(options.orientation);
    // Lossless coding needs the original colour space kept; otherwise libjxl converts to its own
    // XYB.
    info.uses_original_profile = options.lossless ? JXL_TRUE : JXL_FALSE;
    if (frames.size() > 1) {
        info.have_animation = JXL_TRUE;
        // Ten ticks a second, and each frame lasts one tick, so a frame is shown for 100 ms, as in
        // EncodeAnimatedWebP.
        info.animation.tps_numerator = 10;
        info.animation.tps_denominator = 1;
    }
    if (JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS)
        throw std::runtime_error("JPEG XL header refused");
    if (!options.exif.empty() || !options.xmp.empty()) {
        // Boxes have to be enabled before the first one is added, so a file without metadata skips
        // this.
        if (JxlEncoderUseBoxes(encoder.get()) != JXL_ENC_SUCCESS)
            throw std::runtime_error("JPEG XL boxes refused");
        const JXL_BOOL compress = options.compressBoxes ? JXL_TRUE : JXL_FALSE;
        if (!options.exif.empty()) {
            // The Exif box begins with a four-byte offset to the TIFF header. It is 0 because the
            // EXIF data follows at once.
            std::vector<std::uint8_t> box(4, 0);
            box.insert(box.end(), options.exif.begin(), options.exif.end());
            if (JxlEncoderAddBox(encoder.get(), "Exif", box.data(), box.size(), compress) !=
                JXL_ENC_SUCCESS)
                throw std::runtime_error("JPEG XL EXIF box refused");
        }
        if (!options.xmp.empty() &&
            JxlEncoderAddBox(encoder.get(), "xml ",
                             reinterpret_cast<const std::uint8_t*>(options.xmp.data()),
                             options.xmp.size(), compress) != JXL_ENC_SUCCESS)
            throw std::runtime_error("JPEG XL XMP box refused");
    }
    if (options.alpha) {
        JxlExtraChannelInfo alpha;
        JxlEncoderInitExtraChannelInfo(JXL_CHANNEL_ALPHA, &alpha);
        alpha.bits_per_sample = 8;
        if (JxlEncoderSetExtraChannelInfo(encoder.get(), 0, &alpha) != JXL_ENC_SUCCESS)
            throw std::runtime_error("JPEG XL alpha refused");
    }
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    // Replaces the primaries and transfer function of the sRGB default. The white point set by the
    // default stays.
    if (options.hdrTransfer) {
        colour.primaries = JXL_PRIMARIES_2100;
        colour.transfer_function = static_cast<JxlTransferFunction>(*options.hdrTransfer);
        colour.rendering_intent = JXL_RENDERING_INTENT_RELATIVE;
    }
    // An ICC profile takes precedence: when one is given, colour is not used at all, not even with
    // hdrTransfer set.
    if (!options.icc.empty()
            ? JxlEncoderSetICCProfile(encoder.get(), options.icc.data(), options.icc.size()) !=
                  JXL_ENC_SUCCESS
            : JxlEncoderSetColorEncoding(encoder.get(), &colour) != JXL_ENC_SUCCESS)
        throw std::runtime_error("JPEG XL colour refused");
    // The settings belong to the encoder and are freed with it, so they get no owner here.
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    // Distance 1.0 is libjxl's measure for a loss that is barely visible; 0 would be lossless.
    if (options.lossless ? JxlEncoderSetFrameLossless(settings, JXL_TRUE) != JXL_ENC_SUCCESS
                         : JxlEncoderSetFrameDistance(settings, 1.0f) != JXL_ENC_SUCCESS)
        throw std::runtime_error("JPEG XL settings refused");
    const std::uint32_t channels = options.alpha ? 4 : 3;
    const JxlPixelFormat format{channels, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (const RgbaImage& frame : frames) {
        if (frames.size() > 1) {
            JxlFrameHeader header;
            JxlEncoderInitFrameHeader(&header);
            header.duration = 1;
            JxlEncoderSetFrameHeader(settings, &header);
        }
        // Copies the first three or all four bytes of each pixel, so the buffer matches the
        // channel count in format.
        std::vector<std::uint8_t> samples;
        for (std::size_t i = 0; i < frame.pixels.size(); i += 4)
            samples.insert(samples.end(), frame.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                           frame.pixels.begin() + static_cast<std::ptrdiff_t>(i + channels));
        if (JxlEncoderAddImageFrame(settings, &format, samples.data(), samples.size()) !=
            JXL_ENC_SUCCESS)
            throw std::runtime_error("JPEG XL frame refused");
    }
    // Tells the encoder that no frames or boxes follow. Without it the output could not be
    // finished.
    JxlEncoderCloseInput(encoder.get());
    std::vector<std::uint8_t> bytes(4096);
    std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    for (;;) {
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &left);
        if (status == JXL_ENC_SUCCESS)
            break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            throw std::runtime_error("JPEG XL not written");
        // The amount written is worked out before the resize, which may move the storage and leave
        // next pointing into the old one. With 4000 of 4096 bytes used, the buffer grows to 8192,
        // next is set to offset 4000 and 4192 bytes are left.
        const std::size_t used = static_cast<std::size_t>(next - bytes.data());
        bytes.resize(bytes.size() * 2);
        next = bytes.data() + used;
        left = bytes.size() - used;
    }
    // Cuts off the unused end, so the vector holds just the file.
    bytes.resize(static_cast<std::size_t>(next - bytes.data()));
    return bytes;
}

} // namespace fixtures
