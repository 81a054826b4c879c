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

const TransformFailure kVideoTurnRefused{
    0, "Vel does not turn videos: a video file is never written into. The file is left as it is."};

const char* VerbFor(Transformation transformation) {
    return transformation == Transformation::FlipX || transformation == Transformation::FlipY
               ? "flip"
               : "rotate";
}

void Report(const std::string& path, Transformation transformation,
            const TransformFailure& failure) {
    std::string message =
        std::string("Could not ") + VerbFor(transformation) + " file: " + path + "\n\n";
    // A nonzero code is an error number and the text is then ignored, as with {EACCES, {}}; code 0
    // means the failure explains itself in its text.
    if (failure.code != 0)
        AppendFileErrorText(message, failure.code);
    else
        message += failure.text;
    ShowPrompt(message);
}

} // namespace

namespace {

// Turns the file by the transformation, or, for a JPEG with its reversal, back by that; fills
// `made` for a JPEG turned forward.
bool Turn(const std::string& path, Transformation transformation,
          const LosslessJpeg::Reversal* back, TurnReversal* made) {
    // Refused unread: a video is never written into, and may be gigabytes.
    if (ImageFormats::SniffFile(path) == ImageFormat::Video) {
        Report(path, transformation, kVideoTurnRefused);
        return false;
    }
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
    LosslessJpeg::Reversal jpeg;
    bool turnedJpeg = false;
    // The content decides, not the name: a GIF stays a GIF and a JPEG a JPEG.
    std::optional<TransformFailure> failure;
    switch (ImageFormats::Sniff(bytes)) {
    case ImageFormat::Jpeg:
        failure = back ? LosslessJpeg::ReverseFile(path, bytes, *back)
                       : LosslessJpeg::ApplyToFile(path, bytes, transformation, &jpeg);
        turnedJpeg = !back;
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
    case ImageFormat::Video:
        failure = kVideoTurnRefused;
        break;
    case ImageFormat::Unknown:
        failure = TransformFailure{0, "The file holds no picture Vel can read."};
        break;
    }
    if (failure) {
        Report(path, transformation, *failure);
        return false;
    }
    if (made) {
        made->transformation = transformation;
        made->jpeg.reset();
        if (turnedJpeg)
            made->jpeg = std::move(jpeg);
    }
    return true;
}

} // namespace

bool LosslessTransform::ApplyOrReport(const std::string& path, Transformation transformation,
                                      TurnReversal* reversal) {
    return Turn(path, transformation, nullptr, reversal);
}

bool LosslessTransform::ReverseOrReport(const std::string& path, const TurnReversal& reversal) {
    // Without a JPEG part the inverse does the undoing itself: a quarter turn clockwise needs one
    // counterclockwise.
    const Transformation inverse = Inverse(reversal.transformation);
    return Turn(path, inverse, reversal.jpeg ? &*reversal.jpeg : nullptr, nullptr);
}
