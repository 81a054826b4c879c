#pragma once

#include <cstdint>
#include <png.h>
#include <vector>

// Owns a libpng writer that appends a whole PNG file to a byte vector.
class PngWriter {
public:
    PngWriter();
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool IsValid() const { return m_png != nullptr && m_info != nullptr; }
    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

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
