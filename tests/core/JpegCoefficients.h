#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <turbojpeg.h>
#include <vector>

// The entropy-decoded content of a JPEG file as libjpeg reads it: what a lossless transform
// must keep, block for block. Equal coefficients mean equal pixels, whatever the decoder.
struct JpegCoefficients {
    struct Component {
        int horizontalSampling = 0;
        int verticalSampling = 0;
        int widthInBlocks = 0;
        int heightInBlocks = 0;
        std::vector<std::uint16_t> quantization;
        std::vector<std::int16_t> coefficients; // 64 per block, blocks row by row
        bool operator==(const Component&) const = default;
    };
    int width = 0;
    int height = 0;
    std::vector<Component> components;
    bool operator==(const JpegCoefficients&) const = default;

    // nullopt when libjpeg cannot read the whole file without a warning.
    static std::optional<JpegCoefficients> Read(const std::vector<std::uint8_t>& jpeg);
};

// Runs jpegtran with the arguments on the input file and returns what it wrote.
std::vector<std::uint8_t> RunJpegtran(const std::vector<std::string>& arguments,
                                      const std::string& input);

// jpegtran's arguments for the operation, -perfect included.
std::vector<std::string> JpegtranArguments(TJXOP operation);
