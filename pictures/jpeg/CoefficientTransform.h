#pragma once

#include "pictures/turns/TransformResult.h"

#include <cstdint>
#include <optional>
#include <span>
#include <turbojpeg.h>

// Turns or mirrors a JPEG file by moving its DCT blocks through libjpeg's own interface, for
// the files whose sampling TurboJPEG's tjTransform cannot name (2x1 luma with 1x2 chroma, say).
// Only what moves whole blocks: the caller has made sure no partial block at the right or bottom
// edge would have to move. Every marker of the file is copied; nothing is decoded or compressed
// again.
class CoefficientTransform {
public:
    static TransformResult Apply(std::span<const std::uint8_t> jpeg, TJXOP operation);
    // Reads every coefficient of the file; why it cannot, or nullopt when it can.
    static std::optional<TransformFailure> Check(std::span<const std::uint8_t> jpeg);
};
