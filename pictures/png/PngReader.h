#pragma once

#include <cstdint>
#include <png.h>
#include <span>
#include <vector>

// Owns a libpng reader over bytes in memory. libpng reports an error by jumping back to the
// setjmp of the call that met it, so every libpng call that can fail is made inside one of these
// functions, which hold nothing that needs destroying across the jump. Errors and warnings are
// never printed: a broken file is the caller's to judge.
class PngReader {
public:
    // The bytes must outlive the reader.
    explicit PngReader(std::span<const std::uint8_t> bytes);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool IsValid() const { return m_png != nullptr && m_info != nullptr; }
    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

    // The signature, the header and every chunk before the pixels; false on a broken file.
    bool ReadInfo();
    // Applies the transformations set since ReadInfo; false on failure.
    bool UpdateInfo();
    // Reads every pass of the pixels into the rows (one pointer per row, each png_get_rowbytes
    // long); returns how many row reads succeeded before the file ended or broke.
    std::size_t ReadRows(png_bytep* rows, int height, int passes);
    // The rest of the pixel data and the chunks after it, each checked; false on a broken file.
    bool ReadEnd();

private:
    struct Source {
        std::span<const std::uint8_t> bytes;
        std::size_t position = 0;
    };
    static void Read(png_structp png, png_bytep out, png_size_t length);

    Source m_source;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};
