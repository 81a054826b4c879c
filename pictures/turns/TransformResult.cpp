/*
 * Carries the outcome of a turn made in memory to disk, or passes its failure on, and words the
 * one refusal shared by kinds that would lose detail.
 */
#include "pictures/turns/TransformResult.h"

#include "framework/Translation.h"
#include "pictures/files/AtomicFile.h"

#include <string_view>

TransformFailure CannotTurnWithoutLoss(const std::string& kind) {
    // The article follows the first letter, upper case only: "AVIF" gets "An", "JPEG XL" and
    // "lossy WebP" get "A", and so does an empty kind.
    const bool vowel =
        !kind.empty() && std::string_view("AEIOU").find(kind.front()) != std::string_view::npos;
    return {0, Fill(vowel ? Tr("An %1 picture cannot be turned without compressing it again, which "
                               "would lose detail: the file is left as it is.")
                          : Tr("A %1 picture cannot be turned without compressing it again, which "
                               "would lose detail: the file is left as it is."),
                    kind)};
}

std::optional<TransformFailure> ReplaceWithResult(const std::string& path,
                                                  const TransformResult& result) {
    // A turn that failed ends here, before the path is touched.
    if (const auto* failure = std::get_if<TransformFailure>(&result))
        return *failure;
    if (const int code = AtomicFile::Write(path, std::get<std::vector<std::uint8_t>>(result)))
        return TransformFailure{code, {}};
    return std::nullopt;
}
