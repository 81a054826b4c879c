#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Why a turned or mirrored copy of a picture could not be made: the errno of a file step, or,
// when code is 0, the words of the library that refused the data.
struct TransformFailure {
    int code = 0;
    std::string text;
};

// The refusal of a kind of picture that could only be turned by compressing it again with loss
// ("lossy WebP", "JPEG XL"): one message for all of them.
TransformFailure CannotTurnWithoutLoss(const std::string& kind);

// The bytes of the turned file, or why there are none.
using TransformResult = std::variant<std::vector<std::uint8_t>, TransformFailure>;

// Replaces the file with the turned bytes in one step (a flushed temporary copy beside it,
// renamed over it); nullopt on success, else the file is as it was and no copy is left.
std::optional<TransformFailure> ReplaceWithResult(const std::string& path,
                                                  const TransformResult& result);
