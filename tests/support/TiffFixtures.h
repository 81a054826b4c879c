#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fixtures {

// The field types of TIFF entries, as an Entry's `type` holds them.
namespace tiff_types {
constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kUndefined = 7;
constexpr std::uint16_t kSShort = 8;
constexpr std::uint16_t kSLong = 9;
constexpr std::uint16_t kSignedRational = 10;
} // namespace tiff_types

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value; // inline: a SHORT sits in the first two value bytes
};

// Lays out a TIFF block one directory after another in either byte order.
class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : m_big(bigEndian) {
        m_bytes = bigEndian ? std::vector<std::uint8_t>{'M', 'M', 0, 42}
                            : std::vector<std::uint8_t>{'I', 'I', 42, 0};
        Append(8, 4);
    }
    // Appends a directory and returns its offset.
    std::uint32_t AddIfd(const std::vector<Entry>& entries, std::uint32_t next = 0) {
        const auto offset = static_cast<std::uint32_t>(m_bytes.size());
        Append(static_cast<std::uint32_t>(entries.size()), 2);
        for (const Entry& e : entries) {
            Append(e.tag, 2);
            Append(e.type, 2);
            Append(e.count, 4);
            if (e.type == 3 || e.type == 8) { // SHORT, SSHORT
                Append(e.value, 2);
                Append(0, 2);
            } else {
                Append(e.value, 4);
            }
        }
        Append(next, 4);
        return offset;
    }
    void AppendBytes(std::size_t count, std::uint8_t value) {
        m_bytes.insert(m_bytes.end(), count, value);
    }
    void AppendText(const std::string& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    // Appends a LONG in the block's byte order.
    void AppendLong(std::uint32_t value) { Append(value, 4); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    void Append(std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_big ? width - 1 - i : i);
            m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    bool m_big;
    std::vector<std::uint8_t> m_bytes;
};

// Appends an APP1 segment holding "Exif\0\0" and the bytes (a TIFF block or a piece of one).
void AppendExifSegment(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> tiff);
// An EXIF TIFF block (big-endian, as an iPhone writes it) whose maker note is Apple's ("Apple
// iOS", its own directory with offsets from the note's start) holding the Live Photo content
// identifier as tag 0x0011, which exiftool reads as MediaGroupUUID. No library writes Apple's
// maker note, nor does exiftool make one where there is none; once there, exiftool changes it.
std::vector<std::uint8_t> AppleMakerNoteExif(const std::string& contentIdentifier);
// Puts an APP1 EXIF segment with the TIFF block right after SOI, as cameras do.
std::vector<std::uint8_t> WithExif(const std::vector<std::uint8_t>& jpeg,
                                   const std::vector<std::uint8_t>& tiff);

} // namespace fixtures
