#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The marker segments of a JPEG file before its image data, found with every length checked
// against the end of the file.
class JpegMarkers {
public:
    struct Segment {
        std::uint8_t marker = 0;
        std::size_t start = 0;   // the 0xFF right before the marker byte
        std::size_t payload = 0; // the first byte after the length field
        std::size_t end = 0;     // one past the segment
    };

    // The frame header: the picture's size and each component's sampling factors.
    struct Frame {
        int width = 0;
        int height = 0;
        struct Sampling {
            int horizontal = 1;
            int vertical = 1;
        };
        std::vector<Sampling> components;
        // The MCU in pixels: one 8 x 8 block for a single component, else 8 times the largest
        // factor of each direction. The blocks of a lossless turn move in these units.
        int McuWidth() const;
        int McuHeight() const;
        // The bytes libjpeg's coefficient arrays take when it holds the whole picture (a
        // progressive file): 64 coefficients of 2 bytes per 8 x 8 block of every component at
        // its own sampling, each component's blocks rounded up to whole multiples of its
        // factors, as libjpeg allocates them.
        std::int64_t CoefficientBytes() const;
    };

    // The segments from SOI up to SOS or EOI (neither included); stray bytes between segments
    // are passed over, as libjpeg passes over them. nullopt when the file does not start with
    // SOI, or a segment is malformed or runs past the end.
    static std::optional<std::vector<Segment>> Scan(std::span<const std::uint8_t> jpeg);
    // Whether the marker starts a progressive frame (SOF2, SOF6, SOF10, SOF14).
    static bool IsProgressiveFrame(std::uint8_t marker);
    // Whether the file's frame is progressive; false when its markers are broken.
    static bool IsProgressive(std::span<const std::uint8_t> jpeg);
    // The frame header of the file; nullopt when there is none before the image data, or it is
    // malformed (no size, no components, factors outside 1 to 4).
    static std::optional<Frame> ReadFrame(std::span<const std::uint8_t> jpeg);
    // Whether the payload starts with the bytes (an APP segment's identifier).
    static bool PayloadStartsWith(std::span<const std::uint8_t> jpeg, const Segment& segment,
                                  std::span<const std::uint8_t> prefix);
};
