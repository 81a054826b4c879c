#pragma once

#include <cstdint>
#include <gif_lib.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The row indices of a frame of the height in the order the file stores them: an interlaced
// frame comes in four passes over every 8th, 8th, 4th and 2nd row.
std::vector<int> GifStoredRowOrder(int height, bool interlaced);

// Owns a giflib decoder reading from memory, or an encoder writing to a file descriptor.
class GifReader {
public:
    // Opens the bytes for reading; the bytes must outlive the reader. Invalid on failure.
    explicit GifReader(std::span<const std::uint8_t> bytes);
    bool IsValid() const { return m_gif != nullptr; }
    GifFileType* Get() const { return m_gif.get(); }
    // How much of the bytes giflib has read so far, from 0 to 1.
    double GetFractionRead() const {
        return m_source->bytes.empty() ? 1.0
                                       : static_cast<double>(m_source->position) /
                                             static_cast<double>(m_source->bytes.size());
    }

private:
    struct Source {
        std::span<const std::uint8_t> bytes;
        std::size_t position = 0;
    };
    struct Close {
        void operator()(GifFileType* gif) const;
    };
    static int Read(GifFileType* gif, GifByteType* buffer, int length);

    std::unique_ptr<Source> m_source;
    std::unique_ptr<GifFileType, Close> m_gif;
};

class GifWriter {
public:
    // Writes to the descriptor, which the writer closes. Invalid on failure.
    explicit GifWriter(int fd);
    // Appends to the bytes, which must outlive the writer. Invalid on failure.
    explicit GifWriter(std::vector<std::uint8_t>& sink);
    bool IsValid() const { return m_gif != nullptr; }
    GifFileType* Get() const { return m_gif.get(); }
    // The bytes could not grow. giflib ignores many of its own write results, so only this says
    // that what was appended is incomplete.
    bool RanOutOfMemory() const { return m_sink && m_sink->outOfMemory; }
    // Finishes the file (EGifSpew closes it itself; call Release after a successful spew).
    GifFileType* Release() { return m_gif.release(); }

private:
    struct Sink {
        std::vector<std::uint8_t>& bytes;
        bool outOfMemory = false;
    };
    struct Close {
        void operator()(GifFileType* gif) const;
    };
    static int Append(GifFileType* gif, const GifByteType* buffer, int length);

    std::unique_ptr<Sink> m_sink;
    std::unique_ptr<GifFileType, Close> m_gif;
};
