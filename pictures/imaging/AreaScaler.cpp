#include "pictures/imaging/AreaScaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWeightBits = 14;
constexpr std::uint32_t kWeightOne = 1u << kWeightBits;
// The first pass keeps this many bits below the 8 of a sample, so the second pass rounds once.
constexpr int kIntermediateBits = 8;

// For every output index, the source indices it reads and their weights, which add up to one.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> start; // into weights
    std::vector<std::uint16_t> weights;
};

void AddShrinkTaps(Taps& taps, int source, int target, int index) {
    const std::int64_t begin = std::int64_t{index} * source;
    const std::int64_t end = begin + source;
    const int first = static_cast<int>(begin / target);
    const int last = static_cast<int>((end - 1) / target);
    taps.first.push_back(first);
    taps.count.push_back(last - first + 1);
    taps.start.push_back(taps.weights.size());
    std::uint32_t sum = 0;
    const std::size_t firstWeight = taps.weights.size();
    std::size_t heaviest = firstWeight;
    for (int s = first; s <= last; ++s) {
        const std::int64_t overlap = std::min<std::int64_t>(std::int64_t{s + 1} * target, end) -
                                     std::max<std::int64_t>(std::int64_t{s} * target, begin);
        const auto weight = static_cast<std::uint16_t>(overlap * kWeightOne / source);
        taps.weights.push_back(weight);
        if (weight > taps.weights[heaviest])
            heaviest = taps.weights.size() - 1;
        sum += weight;
    }
    // Rounding each weight down loses a little; the heaviest tap takes it, so flat areas stay flat.
    taps.weights[heaviest] = static_cast<std::uint16_t>(taps.weights[heaviest] + kWeightOne - sum);
}

void AddEnlargeTaps(Taps& taps, int source, int target, int index) {
    const double centre = std::max(0.0, (index + 0.5) * static_cast<double>(source) / target - 0.5);
    const int first = std::min(static_cast<int>(centre), source - 1);
    const auto second = static_cast<std::uint16_t>(
        first + 1 < source ? std::lround((centre - first) * kWeightOne) : 0);
    taps.first.push_back(first);
    taps.start.push_back(taps.weights.size());
    taps.weights.push_back(static_cast<std::uint16_t>(kWeightOne - second));
    if (second > 0) {
        taps.weights.push_back(second);
        taps.count.push_back(2);
    } else {
        taps.count.push_back(1);
    }
}

Taps MakeTaps(int source, int target) {
    Taps taps;
    taps.first.reserve(target);
    for (int i = 0; i < target; ++i) {
        if (target <= source)
            AddShrinkTaps(taps, source, target, i);
        else
            AddEnlargeTaps(taps, source, target, i);
    }
    return taps;
}

// Scales rows of Channels samples a pixel; out holds width x height pixels after.
template <int Channels>
void ScaleSamples(const std::uint8_t* samples, int sourceWidth, const Taps& across,
                  const Taps& down, int width, int height, std::vector<std::uint8_t>& result) {
    const std::size_t rowValues = static_cast<std::size_t>(width) * Channels;

    // Each output row reads a run of source rows, and the runs only move down: narrowed rows are
    // kept in a ring as deep as the longest run, made as the runs reach them, instead of all of
    // them at once (a fresh page costs more than the arithmetic that fills it).
    int depth = 1;
    for (int y = 0; y < height; ++y)
        depth = std::max(depth, down.count[y]);
    std::vector<std::uint16_t> narrow(rowValues * static_cast<std::size_t>(depth));
    const auto narrowed = [&](int sy) { return narrow.data() + rowValues * (sy % depth); };
    int nextRow = 0; // the first source row not yet narrowed
    const auto narrowRow = [&](int sy) {
        const std::uint8_t* in = samples + static_cast<std::size_t>(sy) * sourceWidth * Channels;
        std::uint16_t* out = narrowed(sy);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = in + static_cast<std::size_t>(across.first[x]) * Channels;
            const std::uint16_t* w = across.weights.data() + across.start[x];
            std::uint32_t sums[Channels] = {};
            for (int t = 0; t < across.count[x]; ++t, p += Channels) {
                for (int c = 0; c < Channels; ++c)
                    sums[c] += p[c] * std::uint32_t{w[t]};
            }
            constexpr int shift = kWeightBits - kIntermediateBits;
            constexpr std::uint32_t half = 1u << (shift - 1);
            for (int c = 0; c < Channels; ++c)
                out[x * Channels + c] = static_cast<std::uint16_t>((sums[c] + half) >> shift);
        }
    };

    // Each output row averages its narrowed rows down to the output height.
    result.resize(rowValues * height);
    std::vector<std::uint32_t> sum(rowValues);
    constexpr int shift = kWeightBits + kIntermediateBits;
    constexpr std::uint32_t half = 1u << (shift - 1);
    for (int y = 0; y < height; ++y) {
        const int end = down.first[y] + down.count[y];
        for (nextRow = std::max(nextRow, down.first[y]); nextRow < end; ++nextRow)
            narrowRow(nextRow);
        std::fill(sum.begin(), sum.end(), half);
        const std::uint16_t* w = down.weights.data() + down.start[y];
        for (int t = 0; t < down.count[y]; ++t) {
            const std::uint16_t* row = narrowed(down.first[y] + t);
            const std::uint32_t weight = w[t];
            for (std::size_t i = 0; i < rowValues; ++i)
                sum[i] += row[i] * weight;
        }
        std::uint8_t* out = result.data() + rowValues * y;
        for (std::size_t i = 0; i < rowValues; ++i)
            out[i] = static_cast<std::uint8_t>(sum[i] >> shift);
    }
}

} // namespace

RgbImage AreaScaler::Scale(const RgbImage& source, int width, int height) {
    const std::size_t count = static_cast<std::size_t>(source.width) * source.height;
    if (source.IsEmpty() || width <= 0 || height <= 0 || source.pixels.size() < count * 3)
        return {};
    const Taps across = MakeTaps(source.width, width);
    const Taps down = MakeTaps(source.height, height);
    RgbImage result;
    result.width = width;
    result.height = height;
    ScaleSamples<3>(source.pixels.data(), source.width, across, down, width, height, result.pixels);
    // Colours over black and their alpha average alike, so they stay a pair.
    if (source.alpha.size() >= count)
        ScaleSamples<1>(source.alpha.data(), source.width, across, down, width, height,
                        result.alpha);
    return result;
}
