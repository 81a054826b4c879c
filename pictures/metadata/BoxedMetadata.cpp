#include "pictures/metadata/BoxedMetadata.h"

#include "pictures/ByteOrder.h"
#include "pictures/heif/HeifReader.h"
#include "pictures/jxl/JxlReader.h"
#include "pictures/metadata/ExifOrientation.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The TIFF block of an EXIF item or box: after the offset that says where it starts, and after
// "Exif\0\0" where a writer put the JPEG segment's start there too. nullopt when the offset
// points past the end.
std::optional<std::vector<std::uint8_t>> TiffOf(std::span<const std::uint8_t> data) {
    if (data.size() < 4)
        return std::nullopt;
    const std::size_t offset = BigEndian32(data, 0);
    if (offset > data.size() - 4)
        return std::nullopt;
    const auto tiff = ExifOrientation::WithoutExifHeader(data.subspan(4 + offset));
    return std::vector<std::uint8_t>(tiff.begin(), tiff.end());
}

} // namespace

std::optional<MetadataContents> BoxedMetadata::ReadHeif(std::span<const std::uint8_t> bytes) {
    const HeifReader reader(bytes);
    if (!reader.IsValid())
        return std::nullopt;
    MetadataContents contents;
    const auto exif = reader.Metadata("Exif");
    if (!exif.empty())
        contents.blocks.exif = TiffOf(exif.front());
    const auto xmp = reader.Metadata("mime", "application/rdf+xml");
    if (!xmp.empty())
        contents.blocks.xmp = std::string(xmp.front().begin(), xmp.front().end());
    return contents;
}

MetadataContents BoxedMetadata::ReadJxl(std::span<const std::uint8_t> bytes) {
    MetadataContents contents;
    // A bare codestream (FF 0A) has no boxes, and libjxl would go through all of it to say so.
    if (bytes.size() < 2 || (bytes[0] == 0xFF && bytes[1] == 0x0A))
        return contents;
    JxlReader reader(bytes);
    for (const auto& box : reader.ReadMetadataBoxes()) {
        if (box.type == "Exif" && !contents.blocks.exif)
            contents.blocks.exif = TiffOf(box.data);
        else if (box.type == "xml " && !contents.blocks.xmp)
            contents.blocks.xmp = std::string(box.data.begin(), box.data.end());
    }
    return contents;
}
