#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Photoshop's image resources ("8BIM", a number, a padded name, padded data), the container JPEG
// (APP13 "Photoshop 3.0") and PNG ("Raw profile type iptc") files keep their IPTC block in, as
// resource 0x0404.
class PhotoshopResources {
public:
    struct Iptc {
        bool valid = false; // the resources could be parsed
        std::optional<std::vector<std::uint8_t>> records;
    };
    static Iptc FindIptc(std::span<const std::uint8_t> resources);
    // The resources with the IPTC records in place of the first IPTC resource, or added at the
    // end; a later IPTC resource keeps its datasets, its caption (if it has one) becoming the
    // new one; the digest of the old records (0x0425) goes, every other resource stays as it
    // was. nullopt when they cannot
    // be parsed or the records are too large for a resource.
    static std::optional<std::vector<std::uint8_t>>
    WithIptc(std::span<const std::uint8_t> resources, std::span<const std::uint8_t> records);
};
