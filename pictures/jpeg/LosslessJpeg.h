#pragma once

#include "pictures/turns/TransformResult.h"
#include "pictures/turns/Transformation.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <turbojpeg.h>
#include <vector>

// Turns and mirrors JPEG files without loss. The DCT coefficients are rearranged, by tjTransform
// or, for sampling it cannot name, by CoefficientTransform, and never decoded or compressed
// again; every marker of the file is copied. Where the turn
// would have to move the partial blocks at the right or bottom edge (the size is not a multiple
// of the MCU), the picture's EXIF orientation records the turn instead, so the pixels and the
// size stay as they are and viewers show the picture turned.
//
// A transformation acts on the picture as the user sees it, that is with the EXIF orientation
// already applied: it is composed with the orientation, and the result is put into the
// coefficients when that can be done perfectly (the orientation then becomes 1), or else into
// the orientation.
class LosslessJpeg {
public:
    // What the file gets: first the coefficient operation, then, unless 0, the orientation tag.
    struct Plan {
        TJXOP coefficients = TJXOP_NONE;
        int orientation = 0;
        bool operator==(const Plan&) const = default;
    };
    // What a turn did to a file, as much as its exact undo needs: the blocks go back by the
    // inverse operation, and the EXIF segments the turn rewrote (the orientation tag, the pixel
    // dimensions, the thumbnail's link) or added are put back as they were, byte for byte.
    struct Reversal {
        TJXOP coefficients = TJXOP_NONE;
        // The file's EXIF segments before the turn (ExifOrientation::Segments); empty when it
        // had none.
        std::vector<std::uint8_t> exif;
        bool operator==(const Reversal&) const = default;
    };

    // The EXIF orientation (1 to 8) that shows the stored picture as the transformation turns
    // what the orientation shows.
    static int Compose(Transformation transformation, int orientation);
    // The operation on the stored picture that shows it as the orientation does.
    static TJXOP OperationFor(int orientation);
    // Whether the operation can move every block, partial edge blocks included, for a picture of
    // that size stored in MCUs of that size (in pixels, each direction on its own).
    static bool IsPerfect(TJXOP operation, int width, int height, int mcuWidth, int mcuHeight);
    static bool SwapsAxes(TJXOP operation);
    static Plan PlanFor(Transformation transformation, int orientation, int width, int height,
                        int mcuWidth, int mcuHeight);

    // The operation that puts the blocks back where the operation moved them.
    static TJXOP InverseOperation(TJXOP operation);

    // The file's bytes turned, or why they cannot be; on success the reversal, when given,
    // learns how to turn them back.
    static TransformResult Transform(std::span<const std::uint8_t> jpeg,
                                     Transformation transformation, Reversal* reversal = nullptr);
    // The bytes of a file as Transform left them, turned back to the file it was given: the
    // same coefficients and the same markers.
    static TransformResult Reverse(std::span<const std::uint8_t> jpeg, const Reversal& reversal);
    // Transforms the bytes read from the path and replaces the file with the result in one
    // step; nullopt on success, else the file is unchanged.
    static std::optional<TransformFailure> ApplyToFile(const std::string& path,
                                                       std::span<const std::uint8_t> jpeg,
                                                       Transformation transformation,
                                                       Reversal* reversal = nullptr);
    // The same for Reverse.
    static std::optional<TransformFailure> ReverseFile(const std::string& path,
                                                       std::span<const std::uint8_t> jpeg,
                                                       const Reversal& reversal);
};
