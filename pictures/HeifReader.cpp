/*
 * Opens a HEIF or AVIF file held in memory through libheif and hands out its primary picture as
 * tightly packed 8-bit rows, along with its metadata blocks. The constructor does all the opening,
 * and a null m_handle marks a file for which that failed. The other methods test that pointer
 * first and then return false or an empty result, so callers need no separate error path.
 */
#include "pictures/HeifReader.h"

#include "pictures/HeifFunctions.h"

#include <cstring>
#include <memory>
#include <string_view>

HeifReader::HeifReader(std::span<const std::uint8_t> bytes) {
    if (!HeifLibrary().IsAvailable())
        return;
    m_context = heif_context_alloc();
    if (!m_context)
        return;
    // libheif goes on reading from the caller's memory, so the bytes behind the span must stay
    // valid and unchanged for as long as this reader is used.
    if (heif_context_read_from_memory_without_copy(m_context, bytes.data(), bytes.size(), nullptr)
            .code != heif_error_Ok)
        return;
    if (heif_context_get_primary_image_handle(m_context, &m_handle).code != heif_error_Ok)
        m_handle = nullptr;
}

HeifReader::~HeifReader() {
    if (m_handle)
        heif_image_handle_release(m_handle);
    if (m_context)
        heif_context_free(m_context);
}

bool HeifReader::HasAlpha() const {
    return m_handle && heif_image_handle_has_alpha_channel(m_handle) != 0;
}

// With alpha each pixel is four bytes, RGBA, otherwise three, RGB. The handle is left as it was,
// so decoding can be repeated with either layout.
std::optional<HeifReader::Pixels> HeifReader::Decode(bool alpha) const {
    if (!m_handle)
        return std::nullopt;
    const std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)> options(
        heif_decoding_options_alloc(), &heif_decoding_options_free);
    if (!options)
        return std::nullopt;
    // Pictures of more than 8 bits per channel are brought down to 8, which the one byte per
    // channel in rowBytes relies on.
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    if (heif_decode_image(m_handle, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          options.get())
            .code != heif_error_Ok)
        return std::nullopt;
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(decoded,
                                                                           &heif_image_release);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The stride may include padding: an RGB row 101 pixels wide needs 303 bytes but may occupy
    // 304. A stride below rowBytes would make the copy read past a row.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    if (!plane || width <= 0 || height <= 0 || static_cast<std::size_t>(stride) < rowBytes)
        return std::nullopt;
    Pixels pixels{width, height,
                  std::vector<std::uint8_t>(rowBytes * static_cast<std::size_t>(height))};
    // Copied row by row to drop the padding: source rows are stride bytes apart, target rows
    // exactly rowBytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.rows.data() + rowBytes * static_cast<std::size_t>(y),
                    plane + static_cast<std::ptrdiff_t>(stride) * y, rowBytes);
    return pixels;
}

// The type is passed to libheif as a filter; contentType, when not null, must also match exactly.
// A block that cannot be read is skipped and the others are still returned.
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
    // Goes by the number of IDs actually filled in, not by the count asked for.
    for (int i = 0; i < listed; ++i) {
        const heif_item_id id = ids[static_cast<std::size_t>(i)];
        if (contentType) {
            const char* itsType = heif_image_handle_get_metadata_content_type(m_handle, id);
            if (!itsType || std::string_view(itsType) != contentType)
                continue;
        }
        std::vector<std::uint8_t> data(heif_image_handle_get_metadata_size(m_handle, id));
        if (heif_image_handle_get_metadata(m_handle, id, data.data()).code == heif_error_Ok)
            blocks.push_back(std::move(data));
    }
    return blocks;
}
