#include "pictures/LosslessTransform.h"

#include "framework/Prompt.h"
#include "pictures/FileOperations.h"
#include "pictures/GifTransform.h"
#include "pictures/HeifTransform.h"
#include "pictures/ImageFormats.h"
#include "pictures/LosslessJpeg.h"
#include "pictures/PngTransform.h"
#include "pictures/WebPTransform.h"

#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

const char* VerbFor(Transformation transformation) {
    return transformation == Transformation::FlipX || transformation == Transformation::FlipY
               ? "flip"
               : "rotate";
}

void Report(const std::string& path, Transformation transformation,
            const TransformFailure& failure) {
    std::string message =
        std::string("Could not ") + VerbFor(transformation) + " file: " + path + "\n\n";
    if (failure.code != 0)
        AppendFileErrorText(message, failure.code);
    else
        message += failure.text;
    ShowPrompt(message);
}

} // namespace

bool LosslessTransform::ApplyOrReport(const std::string& path, Transformation transformation) {
    // Refused before anything is written; the file is replaced, so the check is on the mode
    // bits, which even root must respect here.
    if (IsReadOnlyFile(path)) {
        Report(path, transformation, {EACCES, {}});
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (const int code = ReadWholeFile(path, bytes)) {
        Report(path, transformation, {code, {}});
        return false;
    }
    // The content decides, not the name: a GIF stays a GIF and a JPEG a JPEG.
    std::optional<TransformFailure> failure;
    switch (ImageFormats::Sniff(bytes)) {
    case ImageFormat::Jpeg:
        failure = LosslessJpeg::ApplyToFile(path, bytes, transformation);
        break;
    case ImageFormat::Gif:
        failure = GifTransform::ApplyToFile(path, bytes, transformation);
        break;
    case ImageFormat::Png:
        failure = PngTransform::ApplyToFile(path, bytes, transformation);
        break;
    case ImageFormat::WebP:
        failure = WebPTransform::ApplyToFile(path, bytes, transformation);
        break;
    case ImageFormat::Heif:
        failure = HeifTransform::ApplyToFile(path, bytes, transformation, "HEIF");
        break;
    case ImageFormat::Avif:
        failure = HeifTransform::ApplyToFile(path, bytes, transformation, "AVIF");
        break;
    case ImageFormat::Jxl:
        failure = CannotTurnWithoutLoss("JPEG XL");
        break;
    case ImageFormat::Unknown:
        failure = TransformFailure{0, "The file holds no picture Vel can read."};
        break;
    }
    if (failure) {
        Report(path, transformation, *failure);
        return false;
    }
    return true;
}
