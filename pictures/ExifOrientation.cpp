#include "pictures/ExifOrientation.h"

int ExifOrientation::Read(std::span<const std::uint8_t>) {
    return 1;
}

std::optional<std::vector<std::uint8_t>> ExifOrientation::Write(std::span<const std::uint8_t>,
                                                                int) {
    return std::nullopt;
}
