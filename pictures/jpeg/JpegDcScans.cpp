#include "pictures/jpeg/JpegDcScans.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::uint8_t kProgressiveHuffmanFrame = 0xC2;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kNumberOfLines = 0xDC;
// As many scans as a decode of the whole file takes (TurboJPEG's TJFLAG_LIMITSCANS): a file with
// more fails there, and must fail the same way.
constexpr int kMaxScans = 500;
// The scans to decode may be at most this share of the file, else the saving is not worth a
// second way through the decoder: a script that gives most of its bits late, or a picture
// sampled so that most of its scans are needed.
constexpr std::size_t kLargestShareNumerator = 3;
constexpr std::size_t kLargestShareDenominator = 4;

constexpr int kUnseen = -1;

struct Component {
    int id = 0;
    int horizontal = 1;
    int vertical = 1;
    // Decoded at 1/8 through a larger IDCT instead of being upsampled, which reads its AC too.
    bool needsAc = false;
    // The bits of each coefficient that no scan has given yet, as libjpeg counts them: unseen,
    // then the point transform of the last scan that carried it, 0 when complete.
    std::array<int, 64> bits{};
};

// libjpeg's choice of each component's IDCT size at 1/8 scale (jpeg_core_output_dimensions): a
// component sampled more coarsely in both directions by a power of two is scaled up in its IDCT.
void ChooseIdctSizes(std::vector<Component>& components) {
    int largestHorizontal = 1;
    int largestVertical = 1;
    for (const Component& component : components) {
        largestHorizontal = std::max(largestHorizontal, component.horizontal);
        largestVertical = std::max(largestVertical, component.vertical);
    }
    for (Component& component : components) {
        component.needsAc = largestHorizontal % (component.horizontal * 2) == 0 &&
                            largestVertical % (component.vertical * 2) == 0;
    }
}

bool IsComplete(const Component& component, std::size_t coefficients) {
    return std::all_of(component.bits.begin(),
                       component.bits.begin() + static_cast<std::ptrdiff_t>(coefficients),
                       [](int bits) { return bits == 0; });
}

bool IsRestart(std::uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

bool IsFrameHeader(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The end of the entropy-coded data starting at the position: the 0xFF of the next marker that
// is neither a stuffed zero nor a restart; the end of the file when there is none.
std::size_t EndOfScanData(std::span<const std::uint8_t> jpeg, std::size_t position) {
    while (position < jpeg.size()) {
        const void* found = std::memchr(jpeg.data() + position, 0xFF, jpeg.size() - position);
        if (found == nullptr)
            return jpeg.size();
        position = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - jpeg.data());
        if (position + 1 >= jpeg.size())
            return jpeg.size();
        const std::uint8_t next = jpeg[position + 1];
        if (next != 0x00 && !IsRestart(next))
            return position;
        position += 2;
    }
    return jpeg.size();
}

// Gives the component a scan's coefficients `first` to `last` with successive approximation
// `high`, `low`; false where libjpeg would find the progression bogus.
bool ApplyScan(Component& component, int first, int last, int high, int low) {
    if (first > 0 && component.bits[0] == kUnseen)
        return false;
    for (int k = first; k <= last; ++k) {
        int& bits = component.bits[static_cast<std::size_t>(k)];
        if (bits != (high == 0 ? kUnseen : high))
            return false;
        bits = low;
    }
    return true;
}

struct Range {
    std::size_t begin;
    std::size_t end;
};

} // namespace

std::optional<std::vector<std::uint8_t>> JpegDcScans::Extract(std::span<const std::uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return std::nullopt;
    std::vector<Component> components;
    // What the smaller file copies: the segments up to the last scan it needs, but the scans it
    // does not need.
    std::vector<Range> kept;
    std::size_t keptBytes = 0;
    bool keptAll = false;
    int scans = 0;

    std::size_t position = 2;
    while (true) {
        if (position >= jpeg.size() || jpeg[position] != 0xFF)
            return std::nullopt;
        const std::size_t start = position;
        while (position < jpeg.size() && jpeg[position] == 0xFF)
            ++position;
        if (position >= jpeg.size())
            return std::nullopt;
        const std::uint8_t marker = jpeg[position++];
        if (marker == kEndOfImage)
            break;
        if (marker == 0x00 || marker == 0x01 || IsRestart(marker) || marker == kNumberOfLines ||
            jpeg.size() - position < 2)
            return std::nullopt;
        const std::size_t length = (std::size_t{jpeg[position]} << 8) | jpeg[position + 1];
        if (length < 2 || jpeg.size() - position < length)
            return std::nullopt;
        const auto payload = jpeg.subspan(position + 2, length - 2);
        position += length;
        bool needed = true;

        if (IsFrameHeader(marker)) {
            if (marker != kProgressiveHuffmanFrame || !components.empty() || payload.size() < 6)
                return std::nullopt;
            const std::size_t count = payload[5];
            if (count == 0 || payload.size() < 6 + 3 * count)
                return std::nullopt;
            for (std::size_t i = 0; i < count; ++i) {
                Component component;
                component.id = payload[6 + 3 * i];
                component.horizontal = payload[7 + 3 * i] >> 4;
                component.vertical = payload[7 + 3 * i] & 0x0F;
                if (component.horizontal < 1 || component.horizontal > 4 ||
                    component.vertical < 1 || component.vertical > 4)
                    return std::nullopt;
                component.bits.fill(kUnseen);
                components.push_back(component);
            }
            ChooseIdctSizes(components);
        } else if (marker == kStartOfScan) {
            if (components.empty() || payload.empty() || ++scans > kMaxScans)
                return std::nullopt;
            const std::size_t count = payload[0];
            if (count == 0 || payload.size() != 1 + 2 * count + 3)
                return std::nullopt;
            const int first = payload[1 + 2 * count];
            const int last = payload[2 + 2 * count];
            const int high = payload[3 + 2 * count] >> 4;
            const int low = payload[3 + 2 * count] & 0x0F;
            const bool dc = first == 0;
            if ((dc && last != 0) || (!dc && (last < first || last > 63 || count != 1)) ||
                (high != 0 && low != high - 1) || low > 13)
                return std::nullopt;
            needed = dc;
            for (std::size_t i = 0; i < count; ++i) {
                const auto component =
                    std::ranges::find(components, int{payload[1 + 2 * i]}, &Component::id);
                if (component == components.end() || !ApplyScan(*component, first, last, high, low))
                    return std::nullopt;
                needed = needed || component->needsAc;
            }
            position = EndOfScanData(jpeg, position);
        }
        if (needed && !keptAll) {
            kept.push_back({start, position});
            keptBytes += position - start;
            keptAll = marker == kStartOfScan &&
                      std::ranges::all_of(components, [](const Component& component) {
                          return IsComplete(component, component.needsAc ? 64 : 1);
                      });
        }
    }
    // A file with a coefficient missing is decoded smoothed, which changes the DC too.
    const bool complete = std::ranges::all_of(
        components, [](const Component& component) { return IsComplete(component, 64); });
    if (!complete || components.empty() ||
        keptBytes > jpeg.size() / kLargestShareDenominator * kLargestShareNumerator)
        return std::nullopt;

    std::vector<std::uint8_t> smaller = {0xFF, 0xD8};
    smaller.reserve(keptBytes + 4);
    for (const Range& range : kept)
        smaller.insert(smaller.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(range.begin),
                       jpeg.begin() + static_cast<std::ptrdiff_t>(range.end));
    smaller.push_back(0xFF);
    smaller.push_back(kEndOfImage);
    return smaller;
}
