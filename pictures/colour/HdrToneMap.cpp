/*
 * Turns a PQ or HLG code value into light in cd/m², then compresses that into the 0 to 1 of an
 * ordinary screen.
 */
#include "pictures/colour/HdrToneMap.h"

#include "pictures/colour/ColourProfile.h"

#include <algorithm>
#include <cmath>

double HdrToneMap::Luminance(double code, int transfer) {
    code = std::clamp(code, 0.0, 1.0);
    if (transfer == ColourProfile::kTransferPq) {
        constexpr double m1 = 2610.0 / 16384.0;
        constexpr double m2 = 2523.0 / 4096.0 * 128.0;
        constexpr double c1 = 3424.0 / 4096.0;
        constexpr double c2 = 2413.0 / 4096.0 * 32.0;
        constexpr double c3 = 2392.0 / 4096.0 * 32.0;
        const double power = std::pow(code, 1.0 / m2);
        // Code 0 would give a negative base, and so NaN, without the max; code 1 gives 0.1640625 /
        // 0.1640625, hence 10000.
        return 10000.0 * std::pow(std::max(power - c1, 0.0) / (c2 - c3 * power), 1.0 / m1);
    }
    constexpr double a = 0.17883277;
    constexpr double b = 1.0 - 4.0 * a;
    const double c = 0.5 - a * std::log(4.0 * a);
    // The branches meet at code 0.5, both giving 1/12.
    const double scene = code <= 0.5 ? code * code / 3.0 : (std::exp((code - c) / a) + b) / 12.0;
    return kPeak * std::pow(scene, 1.2);
}

double HdrToneMap::DisplayLight(double code, int transfer) {
    const double light = Luminance(code, transfer) / kGraphicsWhite;
    constexpr double most = kPeak / kGraphicsWhite;
    // Light at the peak maps to exactly 1, graphics white to about 0.52; PQ beyond the peak
    // exceeds 1 and is clamped.
    const double mapped = light * (1.0 + light / (most * most)) / (1.0 + light);
    return std::clamp(mapped, 0.0, 1.0);
}
