#include "pictures/png/PngReader.h"

#include <cstring>

namespace {

[[noreturn]] void JumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The chunks whose data libpng 1.6 reads into a buffer as long as the chunk claims to be (up to
// 2 GB, however short the file: its length limit only warns) and that Vel never asks libpng
// for: their words are read by exiv2, and a turn copies them as bytes. libpng skips them
// unread but still checks their CRC. Five bytes each: the type and a zero.
constexpr char kUnreadChunks[] = "tEXt\0zTXt\0iTXt\0eXIf\0sPLT\0pCAL\0sCAL";

} // namespace

PngReader::PngReader(std::span<const std::uint8_t> bytes) : m_source{bytes, 0} {
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (!m_png)
        return;
    m_info = png_create_info_struct(m_png);
    png_set_read_fn(m_png, &m_source, &PngReader::Read);
    png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER,
                                reinterpret_cast<png_const_bytep>(kUnreadChunks),
                                sizeof kUnreadChunks / 5);
}

PngReader::~PngReader() {
    if (m_png)
        png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
}

void PngReader::Read(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->position < length)
        png_error(png, "file cut short");
    std::memcpy(out, source->bytes.data() + source->position, length);
    source->position += length;
}

bool PngReader::ReadInfo() {
    if (!IsValid())
        return false;
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_info(m_png, m_info);
    return true;
}

bool PngReader::UpdateInfo() {
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_update_info(m_png, m_info);
    return true;
}

std::size_t PngReader::ReadRows(png_bytep* rows, int height, int passes) {
    // volatile: the count must survive the jump back from an error.
    volatile std::size_t done = 0;
    if (setjmp(png_jmpbuf(m_png)))
        return done;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_read_row(m_png, rows[y], nullptr);
            done = done + 1;
        }
    }
    return done;
}

bool PngReader::ReadEnd() {
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_end(m_png, nullptr);
    return true;
}
