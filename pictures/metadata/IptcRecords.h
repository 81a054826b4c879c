#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// IPTC's records (IIM: 0x1C, the record and dataset numbers, a length, the data) edited where
// they lie: the caption (2:120) and the character set (1:90) are set, every other dataset keeps
// its bytes, so a time without a zone keeps having none. A toolkit that decodes and encodes the
// block again writes its values in its own forms.
class IptcRecords {
public:
    // The records with the caption (UTF-8) and the character set UTF-8; texts of record 2 in
    // another character set, when the block did not say UTF-8, become UTF-8 too. nullopt when a
    // dataset is malformed or too long for the short length form.
    static std::optional<std::vector<std::uint8_t>>
    WithCaption(std::span<const std::uint8_t> records, const std::string& caption);
    // The caption's bytes; nullopt when the records hold none or are malformed.
    static std::optional<std::string> Caption(std::span<const std::uint8_t> records);
};
