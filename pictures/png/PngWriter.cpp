/*
 * Builds a PNG in memory: libpng hands each piece of output to Append, which adds it to the end of
 * m_bytes. The header goes first, then the palette and other chunks on Info(), and Write comes
 * last. Each step calls setjmp anew, since an error jump must land in a function that is still
 * running.
 */
#include "pictures/png/PngWriter.h"

namespace {

// libpng does not allow an error handler to return, so this jumps to the setjmp of the running
// step, which then returns false.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

} // namespace

PngWriter::PngWriter() {
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (!m_png)
        return;
    m_info = png_create_info_struct(m_png);
    // libpng keeps the address of m_bytes, so the writer must stay where it was built.
    png_set_write_fn(m_png, &m_bytes, &PngWriter::Append, &PngWriter::Flush);
}

PngWriter::~PngWriter() {
    if (m_png)
        png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr);
}

void PngWriter::Append(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

bool PngWriter::SetHeader(png_uint_32 width, png_uint_32 height, int bitDepth, int colourType,
                          int interlace) {
    if (!IsValid())
        return false;
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_set_IHDR(m_png, m_info, width, height, bitDepth, colourType, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    return true;
}

bool PngWriter::SetPalette(const png_color* colours, int count) {
    if (!IsValid())
        return false;
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_set_PLTE(m_png, m_info, colours, count);
    return true;
}

bool PngWriter::Write(png_bytep* rows, bool unpacked) {
    if (!IsValid())
        return false;
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_write_info(m_png, m_info);
    if (unpacked)
        png_set_packing(m_png);
    png_write_image(m_png, rows);
    png_write_end(m_png, nullptr);
    return true;
}
