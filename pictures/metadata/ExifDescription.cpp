#include "pictures/metadata/ExifDescription.h"

#include "pictures/metadata/TiffBlock.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using namespace tiff;

constexpr std::uint16_t kDescriptionTag = 0x010E;
constexpr std::uint16_t kXResolutionTag = 0x011A;
constexpr std::uint16_t kYResolutionTag = 0x011B;
constexpr std::uint16_t kResolutionUnitTag = 0x0128;
constexpr std::uint16_t kYCbCrPositioningTag = 0x0213;
constexpr std::uint32_t kInches = 2;
constexpr std::uint32_t kCentred = 1;
constexpr std::uint32_t kDotsPerInch = 72;

using Entry = std::array<std::uint8_t, kEntrySize>;

// Appends the bytes at the next even offset (TIFF's values start on word boundaries) and gives
// that offset.
std::size_t AppendValue(std::vector<std::uint8_t>& block, std::span<const std::uint8_t> value) {
    if (block.size() % 2 != 0)
        block.push_back(0);
    const std::size_t offset = block.size();
    block.insert(block.end(), value.begin(), value.end());
    return offset;
}

std::span<const std::uint8_t> AsciiValue(const std::string& text) {
    // The terminating zero is part of an ASCII value.
    return {reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size() + 1};
}

// An entry whose value lies in it when it fits in four bytes, else at the end of the block.
Entry MakeEntry(const TiffBlock& tiff, std::vector<std::uint8_t>& block, std::uint16_t tag,
                std::uint16_t type, std::uint32_t count, std::span<const std::uint8_t> value) {
    Entry entry{};
    tiff.Put(entry, 0, tag, 2);
    tiff.Put(entry, 2, type, 2);
    tiff.Put(entry, 4, count, 4);
    if (value.size() <= 4)
        std::copy(value.begin(), value.end(), entry.begin() + 8);
    else
        tiff.Put(entry, 8, static_cast<std::uint32_t>(AppendValue(block, value)), 4);
    return entry;
}

// A directory of these entries (in tag order) at the end of the block.
std::size_t AppendIfd(const TiffBlock& tiff, std::vector<std::uint8_t>& block,
                      std::vector<Entry> entries, std::uint32_t nextIfd) {
    const auto tag = [&](const Entry& entry) { return TiffBlock{entry, tiff.bigEndian}.U16(0); };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return tag(a) < tag(b); });
    std::vector<std::uint8_t> ifd(2 + entries.size() * kEntrySize + 4);
    tiff.Put(ifd, 0, static_cast<std::uint32_t>(entries.size()), 2);
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::copy(entries[i].begin(), entries[i].end(), ifd.begin() + 2 + i * kEntrySize);
    tiff.Put(ifd, 2 + entries.size() * kEntrySize, nextIfd, 4);
    return AppendValue(block, ifd);
}

std::vector<std::uint8_t> Short(const TiffBlock& tiff, std::uint32_t value) {
    std::vector<std::uint8_t> bytes(2);
    tiff.Put(bytes, 0, value, 2);
    return bytes;
}

std::vector<std::uint8_t> Rational(const TiffBlock& tiff, std::uint32_t numerator) {
    std::vector<std::uint8_t> bytes(8);
    tiff.Put(bytes, 0, numerator, 4);
    tiff.Put(bytes, 4, 1, 4);
    return bytes;
}

std::vector<std::uint8_t> NewBlockWith(const std::string& text, ExifDescription::NewBlock kind) {
    std::vector<std::uint8_t> block = {'I', 'I', 42, 0, 0, 0, 0, 0};
    const TiffBlock tiff{block, false};
    std::vector<Entry> entries;
    entries.push_back(MakeEntry(tiff, block, kDescriptionTag, kTypeAscii,
                                static_cast<std::uint32_t>(text.size() + 1), AsciiValue(text)));
    const auto dpi = Rational(tiff, kDotsPerInch);
    entries.push_back(MakeEntry(tiff, block, kXResolutionTag, kTypeRational, 1, dpi));
    entries.push_back(MakeEntry(tiff, block, kYResolutionTag, kTypeRational, 1, dpi));
    entries.push_back(
        MakeEntry(tiff, block, kResolutionUnitTag, kTypeShort, 1, Short(tiff, kInches)));
    if (kind == ExifDescription::NewBlock::Jpeg)
        entries.push_back(
            MakeEntry(tiff, block, kYCbCrPositioningTag, kTypeShort, 1, Short(tiff, kCentred)));
    const std::size_t ifd0 = AppendIfd(tiff, block, std::move(entries), 0);
    tiff.Put(block, 4, static_cast<std::uint32_t>(ifd0), 4);
    return block;
}

// The entry taken out of its directory where it stands: the entries after it move up, and the
// space of the last one is cleared. Its old value stays as unused bytes.
void RemoveEntry(const TiffBlock& tiff, std::vector<std::uint8_t>& block, const Ifd& ifd,
                 std::size_t entry) {
    const std::size_t end = ifd.NextLinkAt() + 4;
    std::memmove(block.data() + entry, block.data() + entry + kEntrySize, end - entry - kEntrySize);
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(end - kEntrySize),
              block.begin() + static_cast<std::ptrdiff_t>(end), 0);
    tiff.Put(block, ifd.offset, ifd.count - 1u, 2);
}

// The entry's ASCII value set: over the old one where it fits there, else at the block's end.
void SetValue(const TiffBlock& tiff, std::vector<std::uint8_t>& block, std::size_t entry,
              const std::string& text) {
    const auto value = AsciiValue(text);
    const auto count = static_cast<std::uint32_t>(value.size());
    const auto oldCount = tiff.U32(entry + 4).value_or(0);
    const auto oldOffset = tiff.U32(entry + 8).value_or(0);
    const bool roomInPlace = tiff.U16(entry + 2) == kTypeAscii && oldCount > 4 &&
                             oldCount >= count && oldOffset <= block.size() &&
                             block.size() - oldOffset >= oldCount;
    tiff.Put(block, entry + 2, kTypeAscii, 2);
    tiff.Put(block, entry + 4, count, 4);
    if (count <= 4) {
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(entry + 8),
                  block.begin() + static_cast<std::ptrdiff_t>(entry + 12), 0);
        std::copy(value.begin(), value.end(),
                  block.begin() + static_cast<std::ptrdiff_t>(entry + 8));
    } else if (roomInPlace) {
        const auto at = block.begin() + static_cast<std::ptrdiff_t>(oldOffset);
        std::fill(at, at + oldCount, 0);
        std::copy(value.begin(), value.end(), at);
    } else {
        tiff.Put(block, entry + 8, static_cast<std::uint32_t>(AppendValue(block, value)), 4);
    }
}

} // namespace

std::optional<std::vector<std::uint8_t>>
ExifDescription::With(std::span<const std::uint8_t> bytes, const std::optional<std::string>& text,
                      NewBlock kind) {
    if (bytes.empty())
        return text ? std::optional(NewBlockWith(*text, kind)) : std::vector<std::uint8_t>();
    const auto tiff = TiffBlock::Open(bytes);
    const auto ifd0 = tiff ? tiff->OpenIfd0() : std::nullopt;
    if (!ifd0)
        return std::nullopt;
    std::vector<std::uint8_t> block(bytes.begin(), bytes.end());
    const auto entry = tiff->FindEntry(*ifd0, kDescriptionTag);
    if (entry) {
        if (text)
            SetValue(*tiff, block, *entry, *text);
        else
            RemoveEntry(*tiff, block, *ifd0, *entry);
        return block;
    }
    if (!text)
        return block;
    if (ifd0->count == 0xFFFF)
        return std::nullopt;
    // A directory cannot grow where it is without moving what follows it: a copy with the new
    // entry goes at the end, and the header points at it.
    std::vector<Entry> entries(ifd0->count);
    for (std::size_t i = 0; i < ifd0->count; ++i)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(ifd0->EntryAt(i)), kEntrySize,
                    entries[i].begin());
    entries.push_back(MakeEntry(*tiff, block, kDescriptionTag, kTypeAscii,
                                static_cast<std::uint32_t>(text->size() + 1), AsciiValue(*text)));
    const std::size_t moved =
        AppendIfd(*tiff, block, std::move(entries), tiff->U32(ifd0->NextLinkAt()).value_or(0));
    tiff->Put(block, 4, static_cast<std::uint32_t>(moved), 4);
    return block;
}
