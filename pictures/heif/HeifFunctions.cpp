// The libheif functions Vel calls, forwarded to the library opened on the first of them.
#include "pictures/heif/HeifFunctions.h"

#include <libheif/heif.h>

// Hands out the one library object that the forwarded functions below share, and that HeifReader
// asks about before it makes its first libheif call. Going through a function rather than a global
// object means that nothing depends on the order in which the program's globals are set up.
SharedLibrary& HeifLibrary() {
    // Built when control first passes here and kept until the program ends. The language makes
    // this safe when several threads arrive at once: one builds the object and the others wait for
    // it.
    static SharedLibrary library(VEL_HEIF_SONAME);
    return library;
}

// Each entry names the library's accessor, the return type, the function, its parameters with
// their types, and the bare arguments in the same order. The types must agree with heif.h, and a
// further libheif function needs an entry of its own to be forwarded. Functions that allocate and
// those that release go through the same library, so an object returns to the one that made it.
// Structures such as heif_error and heif_decoding_options are still laid out as heif.h declares
// them, so the library that is opened must agree with that header.
VEL_FORWARD(HeifLibrary, heif_context*, heif_context_alloc, (void), ())
VEL_FORWARD(HeifLibrary, void, heif_context_free, (heif_context * context), (context))
VEL_FORWARD(HeifLibrary, heif_error, heif_context_read_from_memory_without_copy,
            (heif_context * context, const void* memory, size_t size,
             const heif_reading_options* options),
            (context, memory, size, options))
VEL_FORWARD(HeifLibrary, heif_error, heif_context_get_primary_image_handle,
            (heif_context * context, heif_image_handle** handle), (context, handle))
VEL_FORWARD(HeifLibrary, void, heif_image_handle_release, (const heif_image_handle* handle),
            (handle))
VEL_FORWARD(HeifLibrary, int, heif_image_handle_has_alpha_channel,
            (const heif_image_handle* handle), (handle))
VEL_FORWARD(HeifLibrary, int, heif_image_handle_get_number_of_metadata_blocks,
            (const heif_image_handle* handle, const char* type), (handle, type))
VEL_FORWARD(HeifLibrary, int, heif_image_handle_get_list_of_metadata_block_IDs,
            (const heif_image_handle* handle, const char* type, heif_item_id* ids, int count),
            (handle, type, ids, count))
VEL_FORWARD(HeifLibrary, const char*, heif_image_handle_get_metadata_content_type,
            (const heif_image_handle* handle, heif_item_id id), (handle, id))
VEL_FORWARD(HeifLibrary, size_t, heif_image_handle_get_metadata_size,
            (const heif_image_handle* handle, heif_item_id id), (handle, id))
VEL_FORWARD(HeifLibrary, heif_error, heif_image_handle_get_metadata,
            (const heif_image_handle* handle, heif_item_id id, void* data), (handle, id, data))
VEL_FORWARD(HeifLibrary, heif_decoding_options*, heif_decoding_options_alloc, (), ())
VEL_FORWARD(HeifLibrary, void, heif_decoding_options_free, (heif_decoding_options * options),
            (options))
VEL_FORWARD(HeifLibrary, heif_error, heif_decode_image,
            (const heif_image_handle* handle, heif_image** image, heif_colorspace colorspace,
             heif_chroma chroma, const heif_decoding_options* options),
            (handle, image, colorspace, chroma, options))
VEL_FORWARD(HeifLibrary, int, heif_image_get_width, (const heif_image* image, heif_channel channel),
            (image, channel))
VEL_FORWARD(HeifLibrary, int, heif_image_get_height,
            (const heif_image* image, heif_channel channel), (image, channel))
VEL_FORWARD(HeifLibrary, const uint8_t*, heif_image_get_plane_readonly,
            (const heif_image* image, heif_channel channel, int* stride), (image, channel, stride))
VEL_FORWARD(HeifLibrary, void, heif_image_release, (const heif_image* image), (image))
VEL_FORWARD(HeifLibrary, int, heif_image_get_bits_per_pixel_range,
            (const heif_image* image, heif_channel channel), (image, channel))
VEL_FORWARD(HeifLibrary, int, heif_image_handle_get_luma_bits_per_pixel,
            (const heif_image_handle* handle), (handle))
VEL_FORWARD(HeifLibrary, heif_color_profile_type, heif_image_handle_get_color_profile_type,
            (const heif_image_handle* handle), (handle))
VEL_FORWARD(HeifLibrary, size_t, heif_image_handle_get_raw_color_profile_size,
            (const heif_image_handle* handle), (handle))
VEL_FORWARD(HeifLibrary, heif_error, heif_image_handle_get_raw_color_profile,
            (const heif_image_handle* handle, void* data), (handle, data))
VEL_FORWARD(HeifLibrary, heif_error, heif_image_handle_get_nclx_color_profile,
            (const heif_image_handle* handle, heif_color_profile_nclx** profile), (handle, profile))
VEL_FORWARD(HeifLibrary, void, heif_nclx_color_profile_free, (heif_color_profile_nclx * profile),
            (profile))
