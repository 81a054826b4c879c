#pragma once

// The five turns and mirrors a user can apply to a picture on disk. The values are the ones Vel
// has always used for them in its imaging interface.
enum class Transformation : int {
    Rotate90 = 13, // clockwise
    Rotate180 = 14,
    Rotate270 = 15, // clockwise
    FlipX = 16,     // mirror left to right
    FlipY = 17,     // mirror top to bottom
};

inline constexpr Transformation kAllTransformations[] = {
    Transformation::Rotate90, Transformation::Rotate180, Transformation::Rotate270,
    Transformation::FlipX, Transformation::FlipY};

// The transformation that undoes this one.
constexpr Transformation Inverse(Transformation transformation) {
    switch (transformation) {
    case Transformation::Rotate90:
        return Transformation::Rotate270;
    case Transformation::Rotate270:
        return Transformation::Rotate90;
    default:
        return transformation;
    }
}
