/*
 * Connects giflib to bytes in memory through callbacks that copy out of a span or append to a
 * vector. Each callback finds its state through UserData, a heap object the handle owns, so its
 * address stays put. A failed open leaves the handle null, which IsValid reports.
 */
#include "pictures/gif/GifHandle.h"

#include <algorithm>
#include <cstring>
#include <new>

GifReader::GifReader(std::span<const std::uint8_t> bytes)
    : m_source(std::make_unique<Source>(Source{bytes, 0})) {
    int error = 0;
    m_gif.reset(DGifOpen(m_source.get(), &GifReader::Read, &error));
}

int GifReader::Read(GifFileType* gif, GifByteType* buffer, int length) {
    auto* source = static_cast<Source*>(gif->UserData);
    if (length <= 0 || source->position >= source->bytes.size())
        return 0;
    // Near the end this gives fewer bytes than asked: with 10 left and 16 wanted, 10.
    const std::size_t count =
        std::min(static_cast<std::size_t>(length), source->bytes.size() - source->position);
    std::memcpy(buffer, source->bytes.data() + source->position, count);
    source->position += count;
    return static_cast<int>(count);
}

void GifReader::Close::operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
}

GifWriter::GifWriter(int fd) {
    int error = 0;
    m_gif.reset(EGifOpenFileHandle(fd, &error));
}

GifWriter::GifWriter(std::vector<std::uint8_t>& sink) : m_sink(std::make_unique<Sink>(Sink{sink})) {
    int error = 0;
    m_gif.reset(EGifOpen(m_sink.get(), &GifWriter::Append, &error));
}

int GifWriter::Append(GifFileType* gif, const GifByteType* buffer, int length) {
    auto* sink = static_cast<Sink*>(gif->UserData);
    if (length <= 0 || sink->outOfMemory)
        return 0;
    // No exception may leave this function: it is called from giflib's C code.
    try {
        sink->bytes.insert(sink->bytes.end(), buffer, buffer + length);
    } catch (const std::bad_alloc&) {
        // The flag stays set, so later writes are refused too and nothing lands after a gap.
        sink->outOfMemory = true;
        return 0;
    }
    return length;
}

void GifWriter::Close::operator()(GifFileType* gif) const {
    int error = 0;
    // Closing may still write the trailer through Append; the sink, declared before the handle, is
    // destroyed after it.
    EGifCloseFile(gif, &error);
}

// Ten interlaced rows come as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
std::vector<int> GifStoredRowOrder(int height, bool interlaced) {
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    const int passes = interlaced ? 4 : 1;
    std::vector<int> rows;
    // A negative height would turn into a huge size here; clamped, it yields no rows.
    rows.reserve(static_cast<std::size_t>(std::max(height, 0)));
    for (int pass = 0; pass < passes; ++pass) {
        const int step = interlaced ? kPassStep[pass] : 1;
        for (int row = interlaced ? kPassStart[pass] : 0; row < height; row += step)
            rows.push_back(row);
    }
    return rows;
}
