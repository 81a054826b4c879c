#include "pictures/imaging/Image.h"

#include "pictures/ImageFormats.h"
#include "pictures/colour/PictureColour.h"
#include "pictures/files/FileOperations.h"
#include "pictures/gif/GifImage.h"
#include "pictures/heif/HeifImage.h"
#include "pictures/imaging/PixelBudget.h"
#include "pictures/imaging/UnreadableImage.h"
#include "pictures/jpeg/JpegImage.h"
#include "pictures/jxl/JxlImage.h"
#include "pictures/png/PngImage.h"
#include "pictures/raw/RawImage.h"
#include "pictures/raw/RawSidecar.h"
#include "pictures/video/VideoImage.h"
#include "pictures/webp/WebPImage.h"

#include <atomic>
#include <vector>

namespace {

// Larger files are refused unread: no picture Vel shows is that big, and a sparse or device file
// named .jpg must not be read into memory.
constexpr std::int64_t kMaxFileSize = std::int64_t{1} << 30;

std::atomic<std::uint64_t> g_decodeCount{0};

} // namespace

std::unique_ptr<Image> Image::FromFile(const std::string& path) {
    // A camera RAW is read only as far as its preview needs: most of the file is sensor data a
    // thumbnail never touches. Its turn lives in its sidecar. A video is read through FFmpeg as
    // far as one frame needs, never whole.
    const ImageFormat sniffed = ImageFormats::SniffFile(path);
    if (sniffed == ImageFormat::Raw) {
        auto raw = RawImage::Open(path, RawSidecar::ReadOrientation(path));
        if (raw && raw->IsValid())
            return raw;
        return std::make_unique<UnreadableImage>();
    }
    if (sniffed == ImageFormat::Video) {
        auto video = VideoImage::Open(path);
        if (video->IsValid())
            return video;
        return std::make_unique<UnreadableImage>();
    }
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(path, bytes, kMaxFileSize) != 0)
        return std::make_unique<UnreadableImage>();
    std::unique_ptr<DecodedImage> image;
    const ImageFormat format = ImageFormats::Sniff(bytes);
    ColourProfile colour = PictureColour::Read(bytes, format);
    switch (format) {
    case ImageFormat::Jpeg:
        image = std::make_unique<JpegImage>(std::move(bytes));
        break;
    case ImageFormat::Gif:
        image = std::make_unique<GifImage>(std::move(bytes));
        break;
    case ImageFormat::Png:
        image = std::make_unique<PngImage>(std::move(bytes));
        break;
    case ImageFormat::WebP:
        image = std::make_unique<WebPImage>(std::move(bytes));
        break;
    case ImageFormat::Heif:
    case ImageFormat::Avif:
        image = std::make_unique<HeifImage>(std::move(bytes));
        break;
    case ImageFormat::Jxl:
        image = std::make_unique<JxlImage>(std::move(bytes));
        break;
    case ImageFormat::Raw:
    case ImageFormat::Video:
        // Told from the file's head above; the file changed since.
        break;
    case ImageFormat::Unknown:
        break;
    }
    if (image && image->IsValid()) {
        image->AdoptColourProfile(std::move(colour));
        return image;
    }
    return std::make_unique<UnreadableImage>();
}

const ColourProfile& Image::GetColourProfile() const {
    static const ColourProfile srgb = ColourProfile::Srgb();
    return srgb;
}

void Image::SetPixelBudget(std::int64_t pixels) {
    PixelBudget::SetTotal(pixels);
}

std::int64_t Image::GetPixelBudget() {
    return PixelBudget::GetTotal();
}

std::uint64_t Image::GetDecodeCount() {
    return g_decodeCount;
}

void Image::CountDecode() {
    ++g_decodeCount;
}
