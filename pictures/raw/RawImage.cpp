#include "pictures/raw/RawImage.h"

#include "pictures/colour/PictureColour.h"
#include "pictures/files/FileOperations.h"
#include "pictures/jpeg/JpegImage.h"
#include "pictures/metadata/Exiv2Metadata.h"
#include "pictures/raw/RawFile.h"

#include <algorithm>

namespace {

// The camera's JPEG, turned as the RAW is shown, in the colours of the profile it carries; sRGB
// without one, as cameras write most.
std::unique_ptr<Image> PreviewImage(std::vector<std::uint8_t> jpeg, int orientation) {
    ColourProfile colour = PictureColour::Read(jpeg, ImageFormat::Jpeg);
    auto image = std::make_unique<JpegImage>(std::move(jpeg), orientation);
    image->AdoptColourProfile(std::move(colour));
    return image;
}

} // namespace

std::unique_ptr<Image> RawImage::Open(const std::string& path, int orientation) {
    RawFile file(path);
    if (file.IsCut())
        return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!file.IsValid()) {
        // LibRaw does not know the file's sensor data at all (a body newer than the library):
        // the camera's JPEG is what there is.
        if (ReadWholeFile(path, bytes, RawFile::kMaxFileSize) != 0)
            return nullptr;
        auto preview = Exiv2Metadata::LargestJpegPreview(bytes);
        if (!preview)
            return nullptr;
        return PreviewImage(std::move(preview->jpeg),
                            orientation != 0 ? orientation : preview->orientation);
    }
    const RawFile::Facts& facts = file.GetFacts();
    const int shown = orientation != 0 ? orientation : facts.orientation;
    std::unique_ptr<Image> preview;
    if (auto jpeg = file.JpegPreview())
        preview = PreviewImage(std::move(*jpeg), shown);
    const bool previewUsable = preview && preview->IsValid();
    const auto [width, height] = file.HalfSize();
    const int previewSide = previewUsable ? std::max(preview->GetWidth(), preview->GetHeight()) : 0;
    // A small preview still beats sensor data that would come out smaller.
    if (previewUsable && (!facts.cameraKnown || previewSide >= kSmallestPreview ||
                          previewSide >= std::max(width, height)))
        return preview;
    if (!facts.cameraKnown || ReadWholeFile(path, bytes, RawFile::kMaxFileSize) != 0)
        return nullptr;
    // The sensor data is read once, now, as every other picture is.
    auto sensor = std::make_unique<RawImage>(std::move(bytes), width, height, shown);
    if (sensor->IsValid())
        return sensor;
    return previewUsable ? std::move(preview) : nullptr;
}

RawImage::RawImage(std::vector<std::uint8_t> bytes, int width, int height, int orientation)
    : m_bytes(std::move(bytes)), m_storedWidth(width), m_storedHeight(height) {
    SetGeometry(width, height, orientation);
}

std::optional<DecodedImage::Decode> RawImage::DecodeCovering(int, int) {
    RawFile file(m_bytes);
    if (!file.IsValid())
        return std::nullopt;
    const std::int64_t output = std::int64_t{m_storedWidth} * m_storedHeight;
    const std::int64_t working = file.WorkingPixels();
    // There is one size: a file whose decode cannot fit the whole budget is refused as too large.
    if (output + working > GetPixelBudget())
        return std::nullopt;
    Decode decode;
    decode.largest = true;
    if (!ReservePixels(decode, output)) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    // LibRaw's own buffers, given back once the pixels are out.
    const auto workspace = PixelBudget::Reserve(working);
    if (!workspace) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    CountDecode();
    auto pixels = file.DecodeHalfSize();
    if (!pixels || pixels->width != m_storedWidth || pixels->height != m_storedHeight)
        return std::nullopt;
    decode.pixels = std::move(*pixels);
    return decode;
}
