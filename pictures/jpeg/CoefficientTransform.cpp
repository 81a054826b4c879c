/*
 * Turns or mirrors a JPEG by rearranging its quantised DCT coefficients, so that nothing is
 * decoded to pixels and compressed again. Apply reads the source's coefficient arrays, gives the
 * compressor the same parameters (with directions swapped for a transposing operation), requests
 * target arrays and fills them block by block: SourceBlock finds where a block comes from,
 * MoveBlock rearranges its inside. Check does the reading half alone, to learn whether a file can
 * be read through. The libjpeg work runs inside LibJpegHandle::Run, and a false result from it
 * becomes a TransformFailure.
 */
#include "pictures/jpeg/CoefficientTransform.h"

#include "pictures/jpeg/LibJpegHandle.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kMaxMarkers = 16;

// Where a block of the turned component comes from, and what happens inside it: a transposed
// block swaps its horizontal and vertical frequencies, a mirrored one negates the odd
// frequencies of that direction.
struct BlockMove {
    bool transpose = false;
    bool mirrorHorizontal = false; // in the turned block
    bool mirrorVertical = false;
};

// The transposition comes first and the mirrors act on its result, so a clockwise quarter turn is
// a transposition followed by a horizontal mirror. This must agree with SourceBlock, which places
// the blocks by the same rule.
BlockMove MoveFor(TJXOP operation) {
    switch (operation) {
    case TJXOP_NONE:
        return {};
    case TJXOP_HFLIP:
        return {false, true, false};
    case TJXOP_VFLIP:
        return {false, false, true};
    case TJXOP_TRANSPOSE:
        return {true, false, false};
    case TJXOP_TRANSVERSE:
        return {true, true, true};
    case TJXOP_ROT90:
        return {true, true, false};
    case TJXOP_ROT180:
        return {false, true, true};
    case TJXOP_ROT270:
        return {true, false, true};
    }
    return {};
}

// The source block of the turned block at column x, row y, for a source component of that many
// whole blocks across and down.
void SourceBlock(TJXOP operation, long x, long y, long across, long down, long& sx, long& sy) {
    switch (operation) {
    case TJXOP_NONE:
        sx = x, sy = y;
        return;
    case TJXOP_HFLIP:
        sx = across - 1 - x, sy = y;
        return;
    case TJXOP_VFLIP:
        sx = x, sy = down - 1 - y;
        return;
    case TJXOP_TRANSPOSE:
        sx = y, sy = x;
        return;
    case TJXOP_TRANSVERSE:
        sx = across - 1 - y, sy = down - 1 - x;
        return;
    // For a source 3 blocks across and 2 down, turned block (0, 0) comes from (0, 1), the bottom
    // left, and turned block (1, 2) from (2, 0), the top right.
    case TJXOP_ROT90:
        sx = y, sy = down - 1 - x;
        return;
    case TJXOP_ROT180:
        sx = across - 1 - x, sy = down - 1 - y;
        return;
    case TJXOP_ROT270:
        sx = across - 1 - y, sy = x;
        return;
    }
}

void MoveBlock(const JCOEF* from, JCOEF* to, const BlockMove& move) {
    for (int v = 0; v < DCTSIZE; ++v) {
        for (int u = 0; u < DCTSIZE; ++u) {
            // u and v are positions in the turned block, so the signs below apply after the
            // transposition. An odd cosine is antisymmetric about the block's centre, so mirroring
            // only flips its sign. Two flips cancel: turning by 180 degrees negates (u, v) = (1,
            // 0) but leaves (1, 1) alone.
            JCOEF value = move.transpose ? from[u * DCTSIZE + v] : from[v * DCTSIZE + u];
            if ((move.mirrorHorizontal && u % 2 == 1) != (move.mirrorVertical && v % 2 == 1))
                value = static_cast<JCOEF>(-value);
            to[v * DCTSIZE + u] = value;
        }
    }
}

// Blocks of a component in one direction: what the pixels need, rounded up to whole sampling
// units, as libjpeg lays out its coefficient arrays.
JDIMENSION ArrayBlocks(JDIMENSION pixels, int factor, int largestFactor) {
    // For 20 pixels with a largest factor of 2, a component of factor 2 needs (40 + 15) / 16 = 3
    // blocks, rounded up to 4; one of factor 1 needs 2. Both then span two sampling units.
    const long blocks = (static_cast<long>(pixels) * factor + DCTSIZE * largestFactor - 1) /
                        (DCTSIZE * largestFactor);
    return static_cast<JDIMENSION>((blocks + factor - 1) / factor * factor);
}

// A transposed picture: sizes, sampling factors and quantisation tables swap their directions.
void TransposeParameters(jpeg_compress_struct& target) {
    std::swap(target.image_width, target.image_height);
    for (int c = 0; c < target.num_components; ++c)
        std::swap(target.comp_info[c].h_samp_factor, target.comp_info[c].v_samp_factor);
    // Goes over the tables rather than the components, since components may share a table and a
    // second swap would undo the first. Unused slots are null.
    for (JQUANT_TBL* table : target.quant_tbl_ptrs) {
        if (!table)
            continue;
        // Stays below the diagonal so that each pair is swapped once.
        for (int v = 0; v < DCTSIZE; ++v)
            for (int u = 0; u < v; ++u)
                std::swap(table->quantval[v * DCTSIZE + u], table->quantval[u * DCTSIZE + v]);
    }
}

// Copies every saved marker as it was, JFIF and Adobe ones included: libjpeg writes none of its
// own, so a file gets no segment it did not have.
void CopyMarkers(jpeg_decompress_struct& source, jpeg_compress_struct& target) {
    for (jpeg_saved_marker_ptr marker = source.marker_list; marker; marker = marker->next)
        jpeg_write_marker(&target, marker->marker, marker->data, marker->data_length);
}

void FillComponent(jpeg_decompress_struct& source, jvirt_barray_ptr from,
                   jpeg_compress_struct& target, jvirt_barray_ptr to, int component,
                   TJXOP operation) {
    const jpeg_component_info& in = source.comp_info[component];
    const jpeg_component_info& out = target.comp_info[component];
    const BlockMove move = MoveFor(operation);
    const long across = static_cast<long>(in.width_in_blocks);
    const long down = static_cast<long>(in.height_in_blocks);
    const JDIMENSION sourceColumns =
        ArrayBlocks(source.image_width, in.h_samp_factor, source.max_h_samp_factor);
    const JDIMENSION sourceRows =
        ArrayBlocks(source.image_height, in.v_samp_factor, source.max_v_samp_factor);
    const JDIMENSION columns =
        ArrayBlocks(target.image_width, out.h_samp_factor, target.max_h_samp_factor);
    const JDIMENSION rows =
        ArrayBlocks(target.image_height, out.v_samp_factor, target.max_v_samp_factor);
    auto* common = reinterpret_cast<j_common_ptr>(&source);
    // The target array is requested without pre-zeroing, so its rows must first be reached from
    // the top down with writing on, and each block needs a value, padding included.
    for (JDIMENSION y = 0; y < rows; ++y) {
        JBLOCKROW targetRow = (*target.mem->access_virt_barray)(
            reinterpret_cast<j_common_ptr>(&target), to, y, 1, TRUE)[0];
        for (JDIMENSION x = 0; x < columns; ++x) {
            long sx = 0;
            long sy = 0;
            SourceBlock(operation, x, y, across, down, sx, sy);
            if (sx < 0 || sy < 0 || sx >= static_cast<long>(sourceColumns) ||
                sy >= static_cast<long>(sourceRows)) {
                // Mirroring sends the target's padding blocks outside the source: with 3 blocks
                // across in an array of 4, a horizontal flip maps x = 3 to -1. Such blocks lie
                // beyond the picture and are zeroed.
                std::fill(std::begin(targetRow[x]), std::end(targetRow[x]), JCOEF{0});
                continue;
            }
            // Fetched for each block, because a transposing operation takes the blocks of one
            // target row from different source rows.
            JBLOCKROW sourceRow = (*source.mem->access_virt_barray)(
                common, from, static_cast<JDIMENSION>(sy), 1, FALSE)[0];
            MoveBlock(sourceRow[sx], targetRow[x], move);
        }
    }
}

} // namespace

TransformResult CoefficientTransform::Apply(std::span<const std::uint8_t> jpeg, TJXOP operation) {
    LibJpegHandle handle;
    handle.StopOnWarnings(true);
    std::vector<std::uint8_t> output;
    handle.CompressInto(output);
    jpeg_decompress_struct& source = handle.Decompressor();
    jpeg_compress_struct& target = handle.Compressor();
    const bool swap = MoveFor(operation).transpose;
    const bool ok = handle.Run([&] {
        jpeg_mem_src(&source, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        // Saving has to be requested before jpeg_read_header, which otherwise skips these
        // segments. The limit of 0xFFFF exceeds the longest possible payload, 65533 bytes, so none
        // is cut short.
        for (int i = 0; i < kMaxMarkers; ++i)
            jpeg_save_markers(&source, JPEG_APP0 + i, 0xFFFF);
        jpeg_save_markers(&source, JPEG_COM, 0xFFFF);
        jpeg_read_header(&source, TRUE);
        jvirt_barray_ptr* sourceArrays = jpeg_read_coefficients(&source);
        jpeg_copy_critical_parameters(&source, &target);
        // Cleared after jpeg_copy_critical_parameters, which sets these flags itself; left on,
        // they could add a segment beside the saved copy.
        target.write_JFIF_header = FALSE;
        target.write_Adobe_marker = FALSE;
        if (swap)
            TransposeParameters(target);
        target.arith_code = source.arith_code;
        // Progressive files stay progressive.
        if (source.progressive_mode)
            jpeg_simple_progression(&target);
        // Taken from the target's image pool, which libjpeg frees with the image, so nothing here
        // has to release it.
        auto* targetArrays = static_cast<jvirt_barray_ptr*>((*target.mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(&target), JPOOL_IMAGE,
            sizeof(jvirt_barray_ptr) * static_cast<std::size_t>(target.num_components)));
        // libjpeg works these out itself only when writing starts, but the array sizes below and
        // FillComponent depend on them. They are taken after any swap of the factors.
        int largestH = 1;
        int largestV = 1;
        for (int c = 0; c < target.num_components; ++c) {
            largestH = std::max(largestH, target.comp_info[c].h_samp_factor);
            largestV = std::max(largestV, target.comp_info[c].v_samp_factor);
        }
        target.max_h_samp_factor = largestH;
        target.max_v_samp_factor = largestV;
        for (int c = 0; c < target.num_components; ++c) {
            const jpeg_component_info& out = target.comp_info[c];
            targetArrays[c] = (*target.mem->request_virt_barray)(
                reinterpret_cast<j_common_ptr>(&target), JPOOL_IMAGE, FALSE,
                ArrayBlocks(target.image_width, out.h_samp_factor, largestH),
                ArrayBlocks(target.image_height, out.v_samp_factor, largestV),
                static_cast<JDIMENSION>(out.v_samp_factor));
        }
        // This call allocates the requested arrays, so they cannot be filled earlier. It leaves
        // the blocks unread until jpeg_finish_compress, which is why filling can follow. Markers
        // must be written directly after it, ahead of the image data.
        jpeg_write_coefficients(&target, targetArrays);
        CopyMarkers(source, target);
        for (int c = 0; c < target.num_components; ++c)
            FillComponent(source, sourceArrays[c], target, targetArrays[c], c, operation);
        jpeg_finish_compress(&target);
        // Releases the source's arrays, so it has to come after the last FillComponent.
        jpeg_finish_decompress(&source);
    });
    // A partly written output is dropped here.
    if (!ok)
        return TransformFailure{0, handle.LastError()};
    return output;
}

std::optional<TransformFailure> CoefficientTransform::Check(std::span<const std::uint8_t> jpeg) {
    LibJpegHandle handle;
    handle.StopOnWarnings(true);
    jpeg_decompress_struct& source = handle.Decompressor();
    const bool ok = handle.Run([&] {
        jpeg_mem_src(&source, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&source, TRUE);
        // Entropy-decodes the scans without an inverse DCT, so damage in the coefficient data can
        // show up without the cost of making pixels. The arrays themselves are not needed.
        jpeg_read_coefficients(&source);
        jpeg_finish_decompress(&source);
    });
    if (!ok)
        return TransformFailure{0, handle.LastError()};
    return std::nullopt;
}
