/*
 * Wraps libheif's C interface so that its objects are released on every path and failures come
 * back as empty results. The constructor opens the file and takes the handle of its primary
 * picture, which the other methods work from; without a handle they report nothing. Decode and
 * DecodeDeep both go through DecodeInterleaved and copy the library's padded rows into tightly
 * packed ones, the first as bytes and the second as 16-bit samples.
 */
#include "pictures/heif/HeifReader.h"

#include "pictures/heif/HeifFunctions.h"

#include <cstring>
#include <memory>
#include <string_view>

HeifReader::HeifReader(std::span<const std::uint8_t> bytes) {
    if (!HeifLibrary().IsAvailable())
        return;
    m_context = heif_context_alloc();
    if (!m_context)
        return;
    // The context keeps referring to these bytes instead of copying them, so they must stay alive
    // and unchanged as long as the reader.
    if (heif_context_read_from_memory_without_copy(m_context, bytes.data(), bytes.size(), nullptr)
            .code != heif_error_Ok)
        return;
    if (heif_context_get_primary_image_handle(m_context, &m_handle).code != heif_error_Ok)
        m_handle = nullptr;
}

// The constructor can stop halfway, with a context but no handle, so each is checked by itself.
// They are released in the reverse order of their making.
HeifReader::~HeifReader() {
    if (m_handle)
        heif_image_handle_release(m_handle);
    if (m_context)
        heif_context_free(m_context);
}

bool HeifReader::HasAlpha() const {
    return m_handle && heif_image_handle_has_alpha_channel(m_handle) != 0;
}

std::vector<std::uint8_t> HeifReader::IccProfile() const {
    std::vector<std::uint8_t> icc;
    if (!m_handle)
        return icc;
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(m_handle);
    // These two types carry a raw ICC profile. An nclx profile consists of code numbers instead,
    // which Coded returns.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return icc;
    icc.resize(heif_image_handle_get_raw_color_profile_size(m_handle));
    // A failed read may leave the buffer partly filled, so it is emptied and the caller sees no
    // profile.
    if (icc.empty() ||
        heif_image_handle_get_raw_color_profile(m_handle, icc.data()).code != heif_error_Ok)
        icc.clear();
    return icc;
}

std::optional<HeifReader::CodedColour> HeifReader::Coded() const {
    if (!m_handle ||
        heif_image_handle_get_color_profile_type(m_handle) != heif_color_profile_type_nclx)
        return std::nullopt;
    heif_color_profile_nclx* nclx = nullptr;
    const bool read =
        heif_image_handle_get_nclx_color_profile(m_handle, &nclx).code == heif_error_Ok;
    // libheif 1.15 hands out the profile it made even when it refuses its numbers.
    const std::unique_ptr<heif_color_profile_nclx, decltype(&heif_nclx_color_profile_free)> owned(
        nclx, &heif_nclx_color_profile_free);
    if (!read || !owned)
        return std::nullopt;
    return CodedColour{static_cast<int>(owned->color_primaries),
                       static_cast<int>(owned->transfer_characteristics)};
}

// Returns a null pointer on failure; unique_ptr does not call its deleter for null, so the early
// return needs no special care.
HeifReader::HeifImagePtr HeifReader::DecodeInterleaved(heif_chroma chroma, bool toEightBits) const {
    HeifImagePtr image(nullptr, &heif_image_release);
    const std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)> options(
        heif_decoding_options_alloc(), &heif_decoding_options_free);
    if (!m_handle || !options)
        return image;
    // Decode asks for 8 bits whatever the file's depth, while DecodeDeep has the samples left at
    // their own depth.
    options->convert_hdr_to_8bit = toEightBits ? 1 : 0;
    heif_image* decoded = nullptr;
    if (heif_decode_image(m_handle, &decoded, heif_colorspace_RGB, chroma, options.get()).code ==
        heif_error_Ok)
        image.reset(decoded);
    return image;
}

std::optional<HeifReader::Pixels> HeifReader::Decode(bool alpha) const {
    const HeifImagePtr image =
        DecodeInterleaved(alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, true);
    if (!image)
        return std::nullopt;
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The stride may include padding at the end of a row. With RGB and a width of 101, a row holds
    // 303 bytes; if the stride is 304, row 2 is copied from offset 608 to offset 606.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    if (!plane || width <= 0 || height <= 0 || static_cast<std::size_t>(stride) < rowBytes)
        return std::nullopt;
    Pixels pixels{width, height,
                  std::vector<std::uint8_t>(rowBytes * static_cast<std::size_t>(height))};
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.rows.data() + rowBytes * static_cast<std::size_t>(y),
                    plane + static_cast<std::ptrdiff_t>(stride) * y, rowBytes);
    return pixels;
}

std::optional<HeifReader::DeepPixels> HeifReader::DecodeDeep(bool alpha) const {
    // Pictures of 8 bits or fewer give nullopt before any decoding, so HeifImage goes on to Decode
    // without having decoded twice.
    if (!m_handle || heif_image_handle_get_luma_bits_per_pixel(m_handle) <= 8)
        return std::nullopt;
    const HeifImagePtr image = DecodeInterleaved(
        alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE, false);
    if (!image)
        return std::nullopt;
    DeepPixels pixels;
    pixels.width = heif_image_get_width(image.get(), heif_channel_interleaved);
    pixels.height = heif_image_get_height(image.get(), heif_channel_interleaved);
    pixels.bits = heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const std::size_t rowSamples = static_cast<std::size_t>(pixels.width) * (alpha ? 4 : 3);
    // Each sample takes two bytes, so the stride must cover twice rowSamples. These checks come
    // before the resize because a negative side would turn into a huge unsigned number.
    if (!plane || pixels.width <= 0 || pixels.height <= 0 || pixels.bits <= 8 || pixels.bits > 16 ||
        static_cast<std::size_t>(stride) < rowSamples * 2)
        return std::nullopt;
    pixels.samples.resize(rowSamples * static_cast<std::size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* row = plane + static_cast<std::ptrdiff_t>(stride) * y;
        std::uint16_t* out = pixels.samples.data() + rowSamples * static_cast<std::size_t>(y);
        // Putting each sample together from its low and high byte gives the same number on any
        // host byte order: 0x34, 0x02 becomes 0x0234, or 564.
        for (std::size_t i = 0; i < rowSamples; ++i)
            out[i] = static_cast<std::uint16_t>(row[2 * i] | (row[2 * i + 1] << 8));
    }
    return pixels;
}

// Returns the blocks of the given type in the order libheif lists them. With a null contentType
// each of them qualifies; otherwise the content type must match exactly, and a block without one
// is passed over.
std::vector<std::vector<std::uint8_t>> HeifReader::Metadata(const char* type,
                                                            const char* contentType) const {
    std::vector<std::vector<std::uint8_t>> blocks;
    if (!m_handle)
        return blocks;
    const int count = heif_image_handle_get_number_of_metadata_blocks(m_handle, type);
    if (count <= 0)
        return blocks;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    const int listed =
        heif_image_handle_get_list_of_metadata_block_IDs(m_handle, type, ids.data(), count);
    // Goes by the number of IDs actually written, which may be below count.
    for (int i = 0; i < listed; ++i) {
        const heif_item_id id = ids[static_cast<std::size_t>(i)];
        if (contentType) {
            const char* itsType = heif_image_handle_get_metadata_content_type(m_handle, id);
            if (!itsType || std::string_view(itsType) != contentType)
                continue;
        }
        std::vector<std::uint8_t> data(heif_image_handle_get_metadata_size(m_handle, id));
        // A block that cannot be read is left out, and the rest are still returned.
        if (heif_image_handle_get_metadata(m_handle, id, data.data()).code == heif_error_Ok)
            blocks.push_back(std::move(data));
    }
    return blocks;
}
