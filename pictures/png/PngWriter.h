#pragma once

#include <cstdint>
#include <png.h>
#include <vector>

// Owns a libpng writer that appends a whole PNG file to a byte vector. As for PngReader, every
// libpng call that can fail on the values it is given is made inside one of these functions.
class PngWriter {
public:
    PngWriter();
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool IsValid() const { return m_png != nullptr && m_info != nullptr; }
    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

    // The header, as png_set_IHDR takes it with the default compression and filtering; false
    // when libpng refuses the values.
    bool SetHeader(png_uint_32 width, png_uint_32 height, int bitDepth, int colourType,
                   int interlace);
    // false when libpng refuses the palette.
    bool SetPalette(const png_color* colours, int count);
    // Writes the chunks set on Info(), then the rows (unpacked: one byte per sample below 8
    // bits, as libpng's packing expects), then the end; false on failure.
    bool Write(png_bytep* rows, bool unpacked);
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

private:
    static void Append(png_structp png, png_bytep data, png_size_t length);
    static void Flush(png_structp) {}

    std::vector<std::uint8_t> m_bytes;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};
