#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The chunks of a PNG file as they lie in its bytes, read without libpng so that chunks it does
// not keep (eXIf after the pixels, private chunks) can be found and copied as they are.
class PngChunks {
public:
    static constexpr std::size_t kSignatureSize = 8;

    struct Chunk {
        std::size_t start = 0; // the length field
        std::size_t data = 0;  // the first data byte
        std::size_t length = 0;
        char type[4] = {};

        std::size_t End() const { return data + length + 4; }
        bool Is(std::string_view name) const { return name == std::string_view(type, 4); }
    };

    // Every chunk from the signature through IEND, in file order; nullopt when the signature is
    // wrong or a chunk runs past the end of the file before IEND.
    static std::optional<std::vector<Chunk>> Scan(std::span<const std::uint8_t> png);
    // The data of the first chunk of that type among the whole chunks before the file ends or
    // breaks; empty when there is none.
    static std::span<const std::uint8_t> FindData(std::span<const std::uint8_t> png,
                                                  std::string_view type);
    // Appends a chunk with its length and CRC.
    static void Append(std::vector<std::uint8_t>& out, std::string_view type,
                       std::span<const std::uint8_t> data);
};
