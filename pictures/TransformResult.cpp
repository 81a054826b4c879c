/*
 * Passes a transform's failure on without writing to the path; otherwise writes the result bytes
 * there, turning a non-zero write code into a failure.
 */
#include "pictures/TransformResult.h"

#include "pictures/AtomicFile.h"

std::optional<TransformFailure> ReplaceWithResult(const std::string& path,
                                                  const TransformResult& result) {
    if (const auto* failure = std::get_if<TransformFailure>(&result))
        return *failure;
    if (const int code = AtomicFile::Write(path, std::get<std::vector<std::uint8_t>>(result)))
        return TransformFailure{code, {}};
    return std::nullopt;
}
