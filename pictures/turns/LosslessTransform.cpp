#include "pictures/turns/LosslessTransform.h"

#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/ImageFormats.h"
#include "pictures/files/FileOperations.h"
#include "pictures/gif/GifTransform.h"
#include "pictures/heif/HeifTransform.h"
#include "pictures/jpeg/LosslessJpeg.h"
#include "pictures/png/PngTransform.h"
#include "pictures/raw/RawSidecar.h"
#include "pictures/webp/WebPTransform.h"

#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

constexpr const char* kVideoTurnRefused =
    N_("Vel does not turn videos: a video file is never written into. The file is left as it is.");

const char* FailureFor(Transformation transformation) {
    return transformation == Transformation::FlipX || transformation == Transformation::FlipY
               ? Tr("Could not flip file: %1")
               : Tr("Could not rotate file: %1");
}

void Report(const std::string& path, Transformation transformation,
            const TransformFailure& failure) {
    std::string message = Fill(FailureFor(transformation), path) + "\n\n";
    if (failure.code != 0)
        AppendFileErrorText(message, failure.code);
    else
        message += failure.text;
    ShowPrompt(message);
}

} // namespace

namespace {

// Turns a file of any kind but RAW, which is replaced.
std::optional<TransformFailure> TurnFile(const std::string& path, Transformation transformation,
                                         const TurnReversal* back, TurnReversal& done) {
    std::vector<std::uint8_t> bytes;
    if (const int code = ReadWholeFile(path, bytes))
        return TransformFailure{code, {}};
    // The content decides, not the name: a GIF stays a GIF and a JPEG a JPEG.
    switch (ImageFormats::Sniff(bytes)) {
    case ImageFormat::Jpeg:
        if (back && back->jpeg)
            return LosslessJpeg::ReverseFile(path, bytes, *back->jpeg);
        done.jpeg.emplace();
        return LosslessJpeg::ApplyToFile(path, bytes, transformation, &*done.jpeg);
    case ImageFormat::Gif:
        return GifTransform::ApplyToFile(path, bytes, transformation);
    case ImageFormat::Png:
        return PngTransform::ApplyToFile(path, bytes, transformation);
    case ImageFormat::WebP:
        return WebPTransform::ApplyToFile(path, bytes, transformation);
    case ImageFormat::Heif:
        return HeifTransform::ApplyToFile(path, bytes, transformation, "HEIF");
    case ImageFormat::Avif:
        return HeifTransform::ApplyToFile(path, bytes, transformation, "AVIF");
    case ImageFormat::Jxl:
        return CannotTurnWithoutLoss("JPEG XL");
    case ImageFormat::Raw:
    case ImageFormat::Video:
        // Told from the file's start just before; these bytes say otherwise.
        return TransformFailure{0, Tr("The file changed while it was being turned.")};
    case ImageFormat::Unknown:
        break;
    }
    return TransformFailure{0, Tr("The file holds no picture Vel can read.")};
}

// Turns the file by the transformation, or, for a JPEG or a RAW with its reversal, back by that;
// fills `made` for a JPEG or a RAW turned forward.
bool Turn(const std::string& path, Transformation transformation, const TurnReversal* back,
          TurnReversal* made) {
    TurnReversal done{transformation, std::nullopt, std::nullopt};
    std::optional<TransformFailure> failure;
    const ImageFormat sniffed = ImageFormats::SniffFile(path);
    // Refused before anything is written; the file is replaced (a RAW's sidecar is), so the check
    // is on the mode bits, which even root must respect here. A read-only RAW was frozen as it
    // is, its sidecar with it, as for its words.
    if (sniffed == ImageFormat::Video) {
        // Refused unread: a video is never written into, and may be gigabytes.
        failure = TransformFailure{0, Tr(kVideoTurnRefused)};
    } else if (IsReadOnlyFile(path)) {
        failure = TransformFailure{EACCES, {}};
    } else if (sniffed == ImageFormat::Raw) {
        // A RAW is never written: its turn is its sidecar's.
        if (back && back->raw) {
            failure = RawSidecar::Reverse(path, *back->raw);
        } else {
            done.raw.emplace();
            failure = RawSidecar::Turn(path, transformation, &*done.raw);
        }
    } else {
        failure = TurnFile(path, transformation, back, done);
    }
    if (failure) {
        Report(path, transformation, *failure);
        return false;
    }
    if (made)
        *made = std::move(done);
    return true;
}

} // namespace

bool LosslessTransform::ApplyOrReport(const std::string& path, Transformation transformation,
                                      TurnReversal* reversal) {
    return Turn(path, transformation, nullptr, reversal);
}

bool LosslessTransform::ReverseOrReport(const std::string& path, const TurnReversal& reversal) {
    const Transformation inverse = Inverse(reversal.transformation);
    return Turn(path, inverse, &reversal, nullptr);
}
