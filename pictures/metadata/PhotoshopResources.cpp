#include "pictures/metadata/PhotoshopResources.h"

#include "pictures/ByteOrder.h"
#include "pictures/metadata/IptcRecords.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kIptcResource = 0x0404;
// The MD5 of the IPTC block as it was when XMP was last made to agree with it (the Metadata
// Working Group's rule): a new block makes it wrong, so it goes with the old block.
constexpr std::uint16_t kIptcDigestResource = 0x0425;

// One Photoshop image resource: "8BIM", its number, a name (a Pascal string padded to an even
// length) and its data (padded to an even length).
struct Resource {
    std::uint16_t id = 0;
    std::size_t start = 0;
    std::size_t data = 0;
    std::size_t size = 0;
    std::size_t end = 0;
};

std::optional<std::vector<Resource>> ParseResources(std::span<const std::uint8_t> blob) {
    std::vector<Resource> resources;
    std::size_t at = 0;
    while (at < blob.size()) {
        // Some writers pad the last segment; what is left after the last resource is no failure
        // when it holds no resource.
        if (blob.size() - at < 12)
            return std::all_of(blob.begin() + static_cast<std::ptrdiff_t>(at), blob.end(),
                               [](std::uint8_t b) { return b == 0; })
                       ? std::optional(resources)
                       : std::nullopt;
        if (blob[at] != '8' || blob[at + 1] != 'B' || blob[at + 2] != 'I' || blob[at + 3] != 'M')
            return std::nullopt;
        Resource resource;
        resource.start = at;
        resource.id = static_cast<std::uint16_t>((blob[at + 4] << 8) | blob[at + 5]);
        std::size_t name = std::size_t{blob[at + 6]} + 1;
        name += name & 1;
        std::size_t position = at + 6 + name;
        if (position > blob.size() || blob.size() - position < 4)
            return std::nullopt;
        resource.size = BigEndian32(blob, position);
        resource.data = position + 4;
        if (resource.size > blob.size() - resource.data)
            return std::nullopt;
        const std::size_t padded = resource.size + (resource.size & 1);
        resource.end = std::min(blob.size(), resource.data + padded);
        resources.push_back(resource);
        at = resource.end;
    }
    return resources;
}

// A further IPTC resource keeps its datasets; an older caption in it takes the new one.
void AppendLaterIptc(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> blob,
                     const Resource& resource, std::span<const std::uint8_t> iim) {
    const auto records = blob.subspan(resource.data, resource.size);
    const auto caption = IptcRecords::Caption(iim);
    const auto edited = caption && IptcRecords::Caption(records)
                            ? IptcRecords::WithCaption(records, *caption)
                            : std::nullopt;
    if (!edited || edited->size() > 0xFFFFFFF0u) {
        out.insert(out.end(), blob.begin() + static_cast<std::ptrdiff_t>(resource.start),
                   blob.begin() + static_cast<std::ptrdiff_t>(resource.end));
        return;
    }
    out.insert(out.end(), blob.begin() + static_cast<std::ptrdiff_t>(resource.start),
               blob.begin() + static_cast<std::ptrdiff_t>(resource.data - 4));
    const auto size = static_cast<std::uint32_t>(edited->size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    out.insert(out.end(), edited->begin(), edited->end());
    if (edited->size() & 1)
        out.push_back(0);
}

// The resources with the first IPTC one's data replaced, or a new one added at the end, and
// without the digest of the old IPTC.
std::vector<std::uint8_t> WithIptcResource(std::span<const std::uint8_t> blob,
                                           const std::vector<Resource>& resources,
                                           std::span<const std::uint8_t> iim) {
    std::vector<std::uint8_t> iptc = {'8', 'B', 'I', 'M', kIptcResource >> 8, kIptcResource & 0xFF,
                                      0,   0};
    const auto size = static_cast<std::uint32_t>(iim.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        iptc.push_back(static_cast<std::uint8_t>(size >> shift));
    iptc.insert(iptc.end(), iim.begin(), iim.end());
    if (iim.size() & 1)
        iptc.push_back(0);
    std::vector<std::uint8_t> out;
    bool placed = false;
    std::size_t end = 0;
    for (const Resource& resource : resources) {
        end = resource.end;
        if (resource.id == kIptcDigestResource)
            continue;
        if (resource.id != kIptcResource) {
            out.insert(out.end(), blob.begin() + static_cast<std::ptrdiff_t>(resource.start),
                       blob.begin() + static_cast<std::ptrdiff_t>(resource.end));
        } else if (!placed) {
            out.insert(out.end(), iptc.begin(), iptc.end());
            placed = true;
        } else {
            AppendLaterIptc(out, blob, resource, iim);
        }
    }
    if (!placed)
        out.insert(out.end(), iptc.begin(), iptc.end());
    // Padding after the last resource stays.
    out.insert(out.end(), blob.begin() + static_cast<std::ptrdiff_t>(end), blob.end());
    return out;
}

} // namespace

PhotoshopResources::Iptc PhotoshopResources::FindIptc(std::span<const std::uint8_t> resources) {
    Iptc iptc;
    const auto parsed = ParseResources(resources);
    if (!parsed)
        return iptc;
    iptc.valid = true;
    for (const Resource& resource : *parsed) {
        if (resource.id != kIptcResource)
            continue;
        iptc.records = std::vector<std::uint8_t>(
            resources.begin() + static_cast<std::ptrdiff_t>(resource.data),
            resources.begin() + static_cast<std::ptrdiff_t>(resource.data + resource.size));
        break;
    }
    return iptc;
}

std::optional<std::vector<std::uint8_t>>
PhotoshopResources::WithIptc(std::span<const std::uint8_t> resources,
                             std::span<const std::uint8_t> records) {
    const auto parsed = ParseResources(resources);
    if (!parsed || records.size() > 0xFFFFFFF0u)
        return std::nullopt;
    return WithIptcResource(resources, *parsed, records);
}
