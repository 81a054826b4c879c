#include "pictures/imaging/Orientation.h"

#include <array>
#include <cstddef>

namespace {

// An orientation as the linear map from stored to shown coordinates (x to the right, y down):
// shown = {xx * x + xy * y, yx * x + yy * y}.
struct Map {
    int xx, xy, yx, yy;
    bool operator==(const Map&) const = default;
};

// Indexed by orientation - 1.
constexpr std::array<Map, 8> kMaps = {{
    {1, 0, 0, 1},
    {-1, 0, 0, 1},
    {-1, 0, 0, -1},
    {1, 0, 0, -1},
    {0, 1, 1, 0},
    {0, -1, 1, 0},
    {0, -1, -1, 0},
    {0, 1, -1, 0},
}};

Map Then(const Map& first, const Map& second) {
    return {
        second.xx * first.xx + second.xy * first.yx, second.xx * first.xy + second.xy * first.yy,
        second.yx * first.xx + second.yy * first.yx, second.yx * first.xy + second.yy * first.yy};
}

} // namespace

int Orientation::Then(int first, int second) {
    const Map combined = ::Then(kMaps[static_cast<std::size_t>(Valid(first) - 1)],
                                kMaps[static_cast<std::size_t>(Valid(second) - 1)]);
    for (std::size_t i = 0; i < kMaps.size(); ++i)
        if (kMaps[i] == combined)
            return static_cast<int>(i) + 1;
    return 1;
}

int Orientation::Of(Transformation transformation) {
    switch (transformation) {
    case Transformation::Rotate90:
        return 6;
    case Transformation::Rotate180:
        return 3;
    case Transformation::Rotate270:
        return 8;
    case Transformation::FlipX:
        return 2;
    case Transformation::FlipY:
        return 4;
    }
    return 1;
}
