/*
 * Works out how large the primary picture is and how it is turned by walking the file's nested
 * boxes by hand. Children splits a byte range into boxes, and Reader takes the numbers out of one
 * of them. HeifBoxes::Read goes from meta to pitm for the primary item, then collects the
 * properties in ipco before it reads ipma, which refers to them by their position there. Rotations
 * and mirrors are kept as offsets into the file, not as values, so the orientation methods that
 * need the values take the bytes again, and these must have the layout that Read saw.
 */
#include "pictures/heif/HeifBoxes.h"

#include "pictures/imaging/Orientation.h"

#include <algorithm>
#include <string_view>

namespace {

// One box of the ISO base media file format: its type, where its payload starts and where it
// ends.
struct Box {
    // Points into the file's bytes, so a Box must not outlive them.
    std::string_view type;
    std::size_t payload = 0;
    std::size_t end = 0;
    std::size_t Size() const { return end - payload; }
};

// Reads big-endian numbers from one box's payload; a read past the end makes the reader fail,
// and every later read gives 0.
class Reader {
public:
    // `at` must not lie past `end`: the space left is their difference, computed without a sign.
    Reader(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t end)
        : m_bytes(bytes), m_at(at), m_end(end) {}
    std::uint64_t Read(std::size_t width) {
        // Comparing the space left, instead of adding width to m_at, cannot overflow. A width of 0
        // passes and gives 0, which ItemData relies on for the iloc fields a file leaves out.
        if (m_failed || m_end - m_at < width) {
            m_failed = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = value << 8 | m_bytes[m_at + i];
        m_at += width;
        return value;
    }
    bool Failed() const { return m_failed; }
    std::size_t At() const { return m_at; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at;
    std::size_t m_end;
    bool m_failed = false;
};

// The boxes that fill [from, to); nullopt when one runs past it.
std::optional<std::vector<Box>> Children(std::span<const std::uint8_t> bytes, std::size_t from,
                                         std::size_t to) {
    std::vector<Box> boxes;
    std::size_t at = from;
    while (at < to) {
        Reader header(bytes, at, to);
        std::uint64_t size = header.Read(4);
        header.Read(4); // the type
        // The size counts the header too. A 1 means that the real size follows the type in 8
        // bytes, for a header of 16 bytes instead of 8; a 0 means that the box runs to the end of
        // the range.
        if (size == 1)
            size = header.Read(8);
        else if (size == 0)
            size = to - at;
        const std::size_t headerSize = header.At() - at;
        // Asking for at least the header's length makes `at` advance in each round, so the walk
        // ends. With at = 100, to = 200 and a size of 24, the payload starts at 108 and the next
        // box at 124.
        if (header.Failed() || size < headerSize || size > to - at)
            return std::nullopt;
        boxes.push_back({std::string_view(reinterpret_cast<const char*>(bytes.data() + at + 4), 4),
                         at + headerSize, at + static_cast<std::size_t>(size)});
        at += static_cast<std::size_t>(size);
    }
    return boxes;
}

// Gives the first box of that type as a pointer into the vector, which must stay alive and
// unchanged while the pointer is used.
const Box* Find(const std::vector<Box>& boxes, std::string_view type) {
    const auto found =
        std::ranges::find_if(boxes, [&](const Box& box) { return box.type == type; });
    return found == boxes.end() ? nullptr : &*found;
}

// The item's type from iinf ("hvc1", "av01", "grid"...); empty when it is not listed.
std::string_view ItemType(std::span<const std::uint8_t> bytes, const Box& iinf,
                          std::uint32_t item) {
    Reader reader(bytes, iinf.payload, iinf.end);
    const auto version = reader.Read(1);
    reader.Read(3);
    // The entry count is 2 bytes wide in version 0 and 4 after it. Its value is not needed, as the
    // entries are boxes that fill the rest of iinf.
    reader.Read(version == 0 ? 2 : 4);
    if (reader.Failed())
        return {};
    const auto entries = Children(bytes, reader.At(), iinf.end);
    if (!entries)
        return {};
    for (const Box& infe : *entries) {
        Reader entry(bytes, infe.payload, infe.end);
        const auto entryVersion = entry.Read(1);
        entry.Read(3);
        // Entries before version 2 carry no four-character item type.
        if (entryVersion < 2)
            continue;
        const auto id = entry.Read(entryVersion == 2 ? 2 : 4);
        // The protection index is skipped, then the type is read. The reader then stands just
        // behind the type, hence the At() - 4 below.
        entry.Read(2);
        entry.Read(4);
        if (!entry.Failed() && id == item)
            return std::string_view(reinterpret_cast<const char*>(bytes.data() + entry.At() - 4),
                                    4);
    }
    return {};
}

// Where the item's data begins, from iloc: in the file, or in idat; nullopt when it is not
// found or lies elsewhere.
std::optional<std::size_t> ItemData(std::span<const std::uint8_t> bytes, const Box& iloc,
                                    const Box* idat, std::uint32_t item) {
    Reader reader(bytes, iloc.payload, iloc.end);
    const auto version = reader.Read(1);
    reader.Read(3);
    // Four field widths in bytes, packed into 4 bits each: 0x4400 means offsets and lengths of 4
    // bytes, and no base offset or index.
    const auto sizes = reader.Read(2);
    const std::size_t offsetSize = sizes >> 12 & 15;
    const std::size_t lengthSize = sizes >> 8 & 15;
    const std::size_t baseSize = sizes >> 4 & 15;
    const std::size_t indexSize = version == 1 || version == 2 ? sizes & 15 : 0;
    const auto count = reader.Read(version < 2 ? 2 : 4);
    for (std::uint64_t i = 0; i < count && !reader.Failed(); ++i) {
        const auto id = reader.Read(version < 2 ? 2 : 4);
        const auto method = version == 1 || version == 2 ? reader.Read(2) & 15 : 0;
        reader.Read(2);
        const auto base = reader.Read(baseSize);
        const auto extents = reader.Read(2);
        std::uint64_t firstOffset = 0;
        // Every extent is read through, also for items that do not match, because the next item
        // starts right behind the last one. Only the first extent's offset tells where the data
        // begins.
        for (std::uint64_t e = 0; e < extents && !reader.Failed(); ++e) {
            reader.Read(indexSize);
            const auto offset = reader.Read(offsetSize);
            reader.Read(lengthSize);
            if (e == 0)
                firstOffset = offset;
        }
        if (reader.Failed() || id != item)
            continue;
        const std::uint64_t start = base + firstOffset;
        // Method 0 counts from the start of the file, method 1 from idat's payload. Both results
        // are offsets into the file: with idat's payload at 500, a start of 8 gives 508.
        if (method == 0 && start < bytes.size())
            return static_cast<std::size_t>(start);
        if (method == 1 && idat && start < idat->Size())
            return idat->payload + static_cast<std::size_t>(start);
        return std::nullopt;
    }
    return std::nullopt;
}

// The output size of a grid's descriptor.
std::optional<std::pair<int, int>> GridSize(std::span<const std::uint8_t> bytes, std::size_t at) {
    Reader reader(bytes, at, bytes.size());
    reader.Read(1);
    const auto flags = reader.Read(1);
    reader.Read(2);
    // Bit 0 of the flags chooses sides of 4 bytes instead of 2. The two bytes skipped before them
    // describe the rows and columns of tiles.
    const std::size_t width = (flags & 1) != 0 ? 4 : 2;
    const auto w = reader.Read(width);
    const auto h = reader.Read(width);
    if (reader.Failed() || w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return std::nullopt;
    return std::pair{static_cast<int>(w), static_cast<int>(h)};
}

// The width and height a clean aperture (clap) leaves, each a fraction rounded to whole pixels
// as libheif rounds them; nullopt for a box that names none.
std::optional<std::pair<int, int>> CleanAperture(std::span<const std::uint8_t> bytes,
                                                 const Box& clap) {
    Reader reader(bytes, clap.payload, clap.end);
    const auto widthN = reader.Read(4);
    const auto widthD = reader.Read(4);
    const auto heightN = reader.Read(4);
    const auto heightD = reader.Read(4);
    if (reader.Failed() || widthD == 0 || heightD == 0)
        return std::nullopt;
    // Adding half the denominator rounds to the nearest whole number, halves upwards: 3023/2 gives
    // (3023 + 1) / 2 = 1512. The terms come from 32-bit fields, so the 64-bit sum cannot overflow.
    const auto rounded = [](std::uint64_t numerator, std::uint64_t denominator) {
        return (numerator + denominator / 2) / denominator;
    };
    const auto w = rounded(widthN, widthD);
    const auto h = rounded(heightN, heightD);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return std::nullopt;
    return std::pair{static_cast<int>(w), static_cast<int>(h)};
}

} // namespace

std::optional<HeifBoxes> HeifBoxes::Read(std::span<const std::uint8_t> bytes) {
    const auto top = Children(bytes, 0, bytes.size());
    const Box* meta = top ? Find(*top, "meta") : nullptr;
    if (!meta || meta->Size() < 4)
        return std::nullopt;
    // The boxes inside meta start after its 4 bytes of version and flags.
    const auto inMeta = Children(bytes, meta->payload + 4, meta->end);
    const Box* pitm = inMeta ? Find(*inMeta, "pitm") : nullptr;
    const Box* iprp = inMeta ? Find(*inMeta, "iprp") : nullptr;
    if (!pitm || !iprp)
        return std::nullopt;
    HeifBoxes boxes;
    Reader primary(bytes, pitm->payload, pitm->end);
    const auto pitmVersion = primary.Read(1);
    primary.Read(3);
    boxes.m_primary = static_cast<std::uint32_t>(primary.Read(pitmVersion == 0 ? 2 : 4));
    if (primary.Failed())
        return std::nullopt;

    const auto inIprp = Children(bytes, iprp->payload, iprp->end);
    const Box* ipco = inIprp ? Find(*inIprp, "ipco") : nullptr;
    const auto properties = ipco ? Children(bytes, ipco->payload, ipco->end) : std::nullopt;
    if (!properties)
        return std::nullopt;
    std::map<int, std::pair<int, int>> sizes;     // ispe, by index
    std::map<int, std::pair<int, int>> apertures; // clap, by index
    for (std::size_t i = 0; i < properties->size(); ++i) {
        const Box& box = (*properties)[i];
        // ipma counts from 1 and uses 0 for no property, so each box in ipco takes a number, even
        // one of a type that is passed over here.
        const int index = static_cast<int>(i + 1);
        if (box.type == "clap") {
            if (const auto aperture = CleanAperture(bytes, box))
                apertures[index] = *aperture;
        }
        // The size check makes the stored offset a byte inside the box; ValueOf later reads it
        // without a check of its own.
        if ((box.type == "irot" || box.type == "imir") && box.Size() >= 1)
            boxes.m_properties[index] = {box.type == "imir", box.payload};
        if (box.type == "ispe") {
            Reader ispe(bytes, box.payload, box.end);
            ispe.Read(4);
            const auto w = ispe.Read(4);
            const auto h = ispe.Read(4);
            if (!ispe.Failed() && w > 0 && h > 0 && w <= 0x7FFFFFFF && h <= 0x7FFFFFFF)
                sizes[index] = {static_cast<int>(w), static_cast<int>(h)};
        }
    }
    std::optional<std::pair<int, int>> primaryAperture;
    for (const Box& ipma : *inIprp) {
        if (ipma.type != "ipma")
            continue;
        Reader reader(bytes, ipma.payload, ipma.end);
        const auto version = reader.Read(1);
        const bool wideIndex = (reader.Read(3) & 1) != 0;
        const auto entries = reader.Read(4);
        for (std::uint64_t entry = 0; entry < entries && !reader.Failed(); ++entry) {
            const auto item = static_cast<std::uint32_t>(reader.Read(version < 1 ? 2 : 4));
            const auto count = reader.Read(1);
            for (std::uint64_t association = 0; association < count; ++association) {
                // The top bit marks a property as essential and is masked off: in the narrow form,
                // 0x82 names property 2.
                const int index = wideIndex ? static_cast<int>(reader.Read(2) & 0x7FFF)
                                            : static_cast<int>(reader.Read(1) & 0x7F);
                if (reader.Failed())
                    return std::nullopt;
                // Indices are appended as they come, since the order of the associations is the
                // order of applying. An item with no rotation or mirror gets no entry in m_chains.
                if (boxes.m_properties.contains(index))
                    boxes.m_chains[item].push_back(index);
                if (item == boxes.m_primary && sizes.contains(index))
                    boxes.m_primarySize = sizes[index];
                if (item == boxes.m_primary && apertures.contains(index))
                    primaryAperture = apertures[index];
            }
        }
        if (reader.Failed())
            return std::nullopt;
    }
    // A grid's own size is that of its descriptor; its ispe should say the same, but libheif
    // 1.15 writes there the size as shown, after the rotation.
    const Box* iinf = Find(*inMeta, "iinf");
    const Box* iloc = Find(*inMeta, "iloc");
    if (iinf && iloc && ItemType(bytes, *iinf, boxes.m_primary) == "grid") {
        const auto data = ItemData(bytes, *iloc, Find(*inMeta, "idat"), boxes.m_primary);
        // A descriptor that cannot be found or read leaves the size from ispe in place.
        if (const auto grid = data ? GridSize(bytes, *data) : std::nullopt)
            boxes.m_primarySize = grid;
    }
    // The clean aperture crops the picture before it is turned; one larger than the picture
    // crops nothing.
    if (boxes.m_primarySize && primaryAperture) {
        // Each side is limited by itself: 4000 x 3000 with an aperture of 4032 x 2268 becomes 4000
        // x 2268.
        boxes.m_primarySize =
            std::pair{std::min(boxes.m_primarySize->first, primaryAperture->first),
                      std::min(boxes.m_primarySize->second, primaryAperture->second)};
    }
    return boxes;
}

// The static empty vector lets this return a reference even when the primary item has no chain,
// without adding an entry to the map.
const std::vector<int>& HeifBoxes::PrimaryChain() const {
    static const std::vector<int> kNone;
    const auto found = m_chains.find(m_primary);
    return found == m_chains.end() ? kNone : found->second;
}

int HeifBoxes::OrientationOf(const Property& property, int value) {
    if (property.mirror)
        return value == 0 ? 4 : 2;
    // Indexed by the number of anticlockwise quarter turns. One gives 8; three give 6, which is
    // EXIF's single clockwise quarter.
    constexpr int kAnticlockwise[] = {1, 8, 3, 6};
    return kAnticlockwise[value & 3];
}

// The index must be one of Properties(), or at() throws. The value comes from the bytes passed in,
// so a copy with changed values but the same layout gives its own answer.
int HeifBoxes::ValueOf(int index, std::span<const std::uint8_t> bytes) const {
    const Property& property = m_properties.at(index);
    return bytes[property.at] & (property.mirror ? 1 : 3);
}

// Starts upright (1) and adds one property after another in chain order, because a turn followed
// by a mirror differs from the mirror followed by the turn. `values` must hold an entry for each
// index in the chain, or at() throws. An empty chain gives 1.
int HeifBoxes::OrientationOfChain(const std::vector<int>& chain,
                                  const std::map<int, int>& values) const {
    int orientation = 1;
    for (const int index : chain)
        orientation =
            Orientation::Then(orientation, OrientationOf(m_properties.at(index), values.at(index)));
    return orientation;
}

int HeifBoxes::PrimaryOrientation(std::span<const std::uint8_t> bytes) const {
    std::map<int, int> values;
    for (const int index : PrimaryChain())
        values[index] = ValueOf(index, bytes);
    return OrientationOfChain(PrimaryChain(), values);
}
