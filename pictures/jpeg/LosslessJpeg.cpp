#include "pictures/jpeg/LosslessJpeg.h"

#include "framework/Translation.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/jpeg/CoefficientTransform.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/jpeg/JpegPictures.h"
#include "pictures/jpeg/TurboJpegHandle.h"
#include "pictures/metadata/ExifOrientation.h"

#include <array>

namespace {

// Indexed by orientation - 1: the operation on the stored picture that shows it as the orientation
// does.
constexpr std::array<TJXOP, 8> kOperations = {TJXOP_NONE,       TJXOP_HFLIP,     TJXOP_ROT180,
                                              TJXOP_VFLIP,      TJXOP_TRANSPOSE, TJXOP_ROT90,
                                              TJXOP_TRANSVERSE, TJXOP_ROT270};

TransformFailure LibraryFailure(const TurboJpegHandle& handle) {
    return {0, handle.LastError()};
}

// Runs one tjTransform; with TJXOPT_NOOUTPUT it only proves that every coefficient can be read.
TransformResult RunTransform(const TurboJpegHandle& handle, std::span<const std::uint8_t> jpeg,
                             TJXOP operation, int options) {
    tjtransform transform{};
    transform.op = operation;
    // Never TJXOPT_TRIM: a transform that would have to cut edge pixels fails instead.
    transform.options = TJXOPT_PERFECT | options;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    // A truncated or damaged file only raises warnings in libjpeg, which would turn it into a
    // picture with grey blocks: stop on them instead.
    const int result =
        tjTransform(handle.Get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), 1, &output,
                    &outputSize, &transform, TJFLAG_STOPONWARNING);
    const TurboJpegBuffer owned(output);
    if (result != 0)
        return LibraryFailure(handle);
    if ((options & TJXOPT_NOOUTPUT) != 0)
        return std::vector<std::uint8_t>();
    return std::vector<std::uint8_t>(output, output + outputSize);
}

} // namespace

int LosslessJpeg::Compose(Transformation transformation, int orientation) {
    return Orientation::Compose(transformation, orientation);
}

TJXOP LosslessJpeg::OperationFor(int orientation) {
    return kOperations[static_cast<std::size_t>(Orientation::Valid(orientation) - 1)];
}

bool LosslessJpeg::IsPerfect(TJXOP operation, int width, int height, int mcuWidth, int mcuHeight) {
    if (mcuWidth <= 0 || mcuHeight <= 0)
        return operation == TJXOP_NONE || operation == TJXOP_TRANSPOSE;
    // Partial blocks can stay at the right and bottom edges, never move to the left or top.
    const bool wholeColumns = width % mcuWidth == 0;
    const bool wholeRows = height % mcuHeight == 0;
    switch (operation) {
    case TJXOP_NONE:
    case TJXOP_TRANSPOSE:
        return true;
    case TJXOP_HFLIP:
    case TJXOP_ROT270:
        return wholeColumns;
    case TJXOP_VFLIP:
    case TJXOP_ROT90:
        return wholeRows;
    case TJXOP_TRANSVERSE:
    case TJXOP_ROT180:
        return wholeColumns && wholeRows;
    }
    return false;
}

bool LosslessJpeg::SwapsAxes(TJXOP operation) {
    return operation == TJXOP_TRANSPOSE || operation == TJXOP_TRANSVERSE ||
           operation == TJXOP_ROT90 || operation == TJXOP_ROT270;
}

LosslessJpeg::Plan LosslessJpeg::PlanFor(Transformation transformation, int orientation, int width,
                                         int height, int mcuWidth, int mcuHeight) {
    orientation = Orientation::Valid(orientation);
    const int combined = Compose(transformation, orientation);
    const TJXOP operation = OperationFor(combined);
    if (IsPerfect(operation, width, height, mcuWidth, mcuHeight))
        return {operation, orientation == 1 ? 0 : 1};
    return {TJXOP_NONE, combined};
}

TJXOP LosslessJpeg::InverseOperation(TJXOP operation) {
    switch (operation) {
    case TJXOP_ROT90:
        return TJXOP_ROT270;
    case TJXOP_ROT270:
        return TJXOP_ROT90;
    default:
        return operation;
    }
}

namespace {

// The file with the operation applied to its blocks: the same bytes for TJXOP_NONE, once every
// coefficient has been read.
TransformResult MoveBlocks(std::span<const std::uint8_t> jpeg, TJXOP operation) {
    const TurboJpegHandle handle(TurboJpegHandle::Kind::Transform);
    if (!handle.IsValid())
        return LibraryFailure(handle);
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    // TurboJPEG takes the sampling it can name; libjpeg's own interface takes the rest.
    const bool turbo =
        tjDecompressHeader3(handle.Get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()),
                            &width, &height, &subsampling, &colorspace) == 0;
    if (operation == TJXOP_NONE) {
        // Only the tag changes, but a damaged file is refused all the same.
        if (turbo) {
            auto checked =
                RunTransform(handle, jpeg, TJXOP_NONE, TJXOPT_NOOUTPUT | TJXOPT_COPYNONE);
            if (auto* failure = std::get_if<TransformFailure>(&checked))
                return *failure;
        } else if (auto failure = CoefficientTransform::Check(jpeg)) {
            return *failure;
        }
        return std::vector<std::uint8_t>(jpeg.begin(), jpeg.end());
    }
    // The EXIF fields that describe the stored pixels are made right before the copy: the
    // transform copies every marker as it finds it.
    std::optional<std::vector<std::uint8_t>> prepared;
    if (LosslessJpeg::SwapsAxes(operation)) {
        prepared = ExifOrientation::PrepareForQuarterTurn(jpeg);
        if (!prepared)
            return TransformFailure{0, Tr("The markers of the JPEG file are damaged.")};
    }
    const std::span<const std::uint8_t> source = prepared ? *prepared : jpeg;
    // Progressive files stay progressive: tjTransform writes baseline data unless told.
    return turbo ? RunTransform(handle, source, operation,
                                JpegMarkers::IsProgressive(source) ? TJXOPT_PROGRESSIVE : 0)
                 : CoefficientTransform::Apply(source, operation);
}

// Whether every picture the MPF index names can take the operation as perfectly as the primary.
bool SecondariesTakeIt(std::span<const std::uint8_t> jpeg, const JpegPictures::Layout& layout,
                       TJXOP operation) {
    for (const auto& secondary : layout.secondaries) {
        const auto frame = JpegMarkers::ReadFrame(
            jpeg.subspan(layout.primaryEnd + secondary.start, secondary.size));
        if (!frame || !LosslessJpeg::IsPerfect(operation, frame->width, frame->height,
                                               frame->McuWidth(), frame->McuHeight()))
            return false;
    }
    return true;
}

// The new primary followed by what came after the old one: the pictures of its MPF index with
// their blocks moved by the same operation, every other byte as it was, and the offsets and
// lengths that name them set again.
TransformResult WithTrailer(std::vector<std::uint8_t> primary, std::span<const std::uint8_t> jpeg,
                            const std::optional<JpegPictures::Layout>& layout, TJXOP operation) {
    if (!layout || layout->primaryEnd == jpeg.size())
        return primary;
    std::vector<std::vector<std::uint8_t>> secondaries;
    for (const auto& secondary : layout->secondaries) {
        const auto bytes = jpeg.subspan(layout->primaryEnd + secondary.start, secondary.size);
        if (operation == TJXOP_NONE) {
            secondaries.emplace_back(bytes.begin(), bytes.end());
            continue;
        }
        TransformResult moved = MoveBlocks(bytes, operation);
        auto* turned = std::get_if<std::vector<std::uint8_t>>(&moved);
        if (!turned)
            return moved;
        secondaries.push_back(std::move(*turned));
    }
    auto whole = JpegPictures::Reassemble(primary, jpeg, *layout, secondaries);
    if (!whole)
        return TransformFailure{
            0, Tr("The index of the pictures in the JPEG file cannot be rewritten.")};
    return std::move(*whole);
}

} // namespace

TransformResult LosslessJpeg::Transform(std::span<const std::uint8_t> jpeg,
                                        Transformation transformation, Reversal* reversal) {
    // The MCU comes from the frame's own sampling factors: TurboJPEG names only some of them,
    // and gives the MCU of the named kind (8 x 8 for 4:4:4) to a file whose factors are all 1x2.
    const auto frame = JpegMarkers::ReadFrame(jpeg);
    auto exif = ExifOrientation::Segments(jpeg);
    if (!frame || !exif)
        return TransformFailure{0, Tr("The markers of the JPEG file are damaged.")};
    const int orientation = ExifOrientation::Read(jpeg);
    Plan plan = PlanFor(transformation, orientation, frame->width, frame->height, frame->McuWidth(),
                        frame->McuHeight());
    // What follows the primary (a gain map, a video) is kept; the blocks are moved only when
    // every picture of the MPF index can take the move too, else the tag records the turn.
    const auto layout = JpegPictures::Read(jpeg);
    if (plan.coefficients != TJXOP_NONE && layout &&
        !SecondariesTakeIt(jpeg, *layout, plan.coefficients))
        plan = {TJXOP_NONE, Compose(transformation, Orientation::Valid(orientation))};
    const auto primary = layout ? jpeg.first(layout->primaryEnd) : jpeg;
    TransformResult moved = MoveBlocks(primary, plan.coefficients);
    auto* result = std::get_if<std::vector<std::uint8_t>>(&moved);
    if (!result)
        return moved;
    if (plan.orientation != 0) {
        auto tagged = ExifOrientation::Write(*result, plan.orientation);
        if (!tagged)
            return TransformFailure{0,
                                    Tr("The EXIF data of the file cannot record the orientation.")};
        *result = std::move(*tagged);
    }
    TransformResult whole = WithTrailer(std::move(*result), jpeg, layout, plan.coefficients);
    if (reversal && std::holds_alternative<std::vector<std::uint8_t>>(whole))
        *reversal = {plan.coefficients, std::move(*exif)};
    return whole;
}

TransformResult LosslessJpeg::Reverse(std::span<const std::uint8_t> jpeg,
                                      const Reversal& reversal) {
    const auto layout = JpegPictures::Read(jpeg);
    const TJXOP operation = InverseOperation(reversal.coefficients);
    TransformResult moved = MoveBlocks(layout ? jpeg.first(layout->primaryEnd) : jpeg, operation);
    auto* result = std::get_if<std::vector<std::uint8_t>>(&moved);
    if (!result)
        return moved;
    // A segment the turn added goes again, and one it rewrote (an IFD1 thumbnail unlinked by a
    // quarter turn) comes back whole.
    auto restored = ExifOrientation::ReplaceSegments(*result, reversal.exif);
    if (!restored)
        return TransformFailure{0, Tr("The markers of the JPEG file are damaged.")};
    return WithTrailer(std::move(*restored), jpeg, layout, operation);
}

std::optional<TransformFailure> LosslessJpeg::ApplyToFile(const std::string& path,
                                                          std::span<const std::uint8_t> jpeg,
                                                          Transformation transformation,
                                                          Reversal* reversal) {
    Reversal made;
    const auto failure = ReplaceWithResult(path, Transform(jpeg, transformation, &made));
    if (!failure && reversal)
        *reversal = std::move(made);
    return failure;
}

std::optional<TransformFailure> LosslessJpeg::ReverseFile(const std::string& path,
                                                          std::span<const std::uint8_t> jpeg,
                                                          const Reversal& reversal) {
    return ReplaceWithResult(path, Reverse(jpeg, reversal));
}
