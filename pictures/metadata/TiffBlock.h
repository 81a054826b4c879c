#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tiff {

constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kTypeSignedShort = 8;
constexpr std::uint16_t kTypeSignedLong = 9;
constexpr std::uint16_t kTypeIfd = 13;
constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kTiffHeaderSize = 8;

// One image file directory: where its entries start and how many there are.
struct Ifd {
    std::size_t offset = 0;
    std::uint16_t count = 0;
    std::size_t EntryAt(std::size_t index) const { return offset + 2 + index * kEntrySize; }
    std::size_t NextLinkAt() const { return EntryAt(count); }
};

// Reads a TIFF block (an EXIF segment's, a PNG eXIf chunk's) and writes into a copy of it, in the
// block's own byte order, with every access checked against the block's bounds.
struct TiffBlock {
    std::span<const std::uint8_t> bytes;
    bool bigEndian = false;

    static std::optional<TiffBlock> Open(std::span<const std::uint8_t> bytes) {
        if (bytes.size() < kTiffHeaderSize)
            return std::nullopt;
        TiffBlock block{bytes, false};
        if (bytes[0] == 'M' && bytes[1] == 'M')
            block.bigEndian = true;
        else if (bytes[0] != 'I' || bytes[1] != 'I')
            return std::nullopt;
        if (block.U16(2) != 42)
            return std::nullopt;
        return block;
    }

    std::optional<std::uint32_t> Read(std::size_t at, std::size_t width) const {
        if (at > bytes.size() || bytes.size() - at < width)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::uint8_t byte = bytes[at + (bigEndian ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }
    std::optional<std::uint16_t> U16(std::size_t at) const {
        const auto value = Read(at, 2);
        return value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value))
                     : std::nullopt;
    }
    std::optional<std::uint32_t> U32(std::size_t at) const { return Read(at, 4); }

    // The directory at the offset, when all its entries and its next-IFD link lie in the block.
    std::optional<Ifd> OpenIfd(std::uint32_t offset) const {
        if (offset < kTiffHeaderSize)
            return std::nullopt;
        const auto count = U16(offset);
        if (!count)
            return std::nullopt;
        const Ifd ifd{offset, *count};
        if (!U32(ifd.NextLinkAt()))
            return std::nullopt;
        return ifd;
    }
    std::optional<Ifd> OpenIfd0() const {
        const auto offset = U32(4);
        return offset ? OpenIfd(*offset) : std::nullopt;
    }

    std::optional<std::size_t> FindEntry(const Ifd& ifd, std::uint16_t tag) const {
        for (std::size_t i = 0; i < ifd.count; ++i) {
            if (U16(ifd.EntryAt(i)) == tag)
                return ifd.EntryAt(i);
        }
        return std::nullopt;
    }

    // The value of a one-value entry of any integer type; nullopt for a negative one.
    std::optional<std::uint32_t> ReadInteger(std::size_t entry) const {
        const auto type = U16(entry + 2);
        if (U32(entry + 4) != 1u)
            return std::nullopt;
        std::optional<std::uint32_t> value;
        if (type == kTypeShort || type == kTypeSignedShort)
            value = U16(entry + 8);
        else if (type == kTypeLong || type == kTypeSignedLong)
            value = U32(entry + 8);
        const std::uint32_t signBit = type == kTypeSignedShort ? 0x8000u : 0x80000000u;
        if (value && (type == kTypeSignedShort || type == kTypeSignedLong) &&
            (*value & signBit) != 0)
            return std::nullopt;
        return value;
    }

    void Put(std::span<std::uint8_t> out, std::size_t at, std::uint32_t value,
             std::size_t width) const {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
            out[at + i] = static_cast<std::uint8_t>(value >> shift);
        }
    }

    // Writes a one-value integer entry's value in the entry's own type, widening a 16-bit one to
    // LONG where the value needs it.
    void PutInteger(std::span<std::uint8_t> out, std::size_t entry, std::uint32_t value) const {
        const auto type = U16(entry + 2);
        if ((type == kTypeShort && value <= 0xFFFF) ||
            (type == kTypeSignedShort && value <= 0x7FFF)) {
            Put(out, entry + 8, value, 2);
            return;
        }
        if (type != kTypeSignedLong || value > 0x7FFFFFFF)
            Put(out, entry + 2, kTypeLong, 2);
        Put(out, entry + 8, value, 4);
    }
};

} // namespace tiff
