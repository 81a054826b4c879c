#include "pictures/heif/HeifTransform.h"

#include "framework/Translation.h"
#include "pictures/heif/HeifBoxes.h"
#include "pictures/heif/HeifReader.h"
#include "pictures/imaging/Orientation.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Values for the chain's properties that make it show the target, trying every one of the few
// there are; nullopt when none does.
std::optional<std::map<int, int>> ValuesFor(const HeifBoxes& boxes, const std::vector<int>& chain,
                                            int target) {
    std::vector<int> distinct(chain.begin(), chain.end());
    std::ranges::sort(distinct);
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const auto choices = [&](int index) { return boxes.Properties().at(index).mirror ? 2 : 4; };
    std::size_t combinations = 1;
    for (const int index : distinct)
        combinations *= static_cast<std::size_t>(choices(index));
    for (std::size_t combination = 0; combination < combinations; ++combination) {
        std::map<int, int> values;
        std::size_t rest = combination;
        for (const int index : distinct) {
            const auto count = static_cast<std::size_t>(choices(index));
            values[index] = static_cast<int>(rest % count);
            rest /= count;
        }
        if (boxes.OrientationOfChain(chain, values) == target)
            return values;
    }
    return std::nullopt;
}

} // namespace

TransformResult HeifTransform::Transform(std::span<const std::uint8_t> heif,
                                         Transformation transformation, const std::string& kind) {
    const HeifReader reader(heif);
    const auto boxes = reader.IsValid() ? HeifBoxes::Read(heif) : std::nullopt;
    // A file Vel cannot measure is no picture it shows, and not one to turn.
    if (!boxes || !boxes->PrimarySize())
        return TransformFailure{0, Fill(Tr("The %1 file is damaged or cut short."), kind)};
    const std::vector<int>& chain = boxes->PrimaryChain();
    if (chain.empty())
        return CannotTurnWithoutLoss(kind);
    std::map<int, int> current;
    for (const int index : chain)
        current[index] = boxes->ValueOf(index, heif);
    const int target =
        Orientation::Compose(transformation, boxes->OrientationOfChain(chain, current));
    const auto values = ValuesFor(*boxes, chain, target);
    const auto cannotRecord = [&] {
        return TransformFailure{0, Fill(Tr("The %1 file's orientation cannot record this turn, and "
                                           "Vel does not compress the picture again: the file is "
                                           "left as it is."),
                                        kind)};
    };
    if (!values)
        return cannotRecord();

    // The bytes to write: the primary's properties, and those of every other picture of the file
    // (a thumbnail, an alpha or depth picture) with properties of its own, each turned as the
    // primary is from wherever its own properties show it.
    std::map<std::size_t, int> writes;
    bool consistent = true;
    const auto write = [&](int index, int value) {
        const auto [place, inserted] = writes.try_emplace(boxes->Properties().at(index).at, value);
        consistent = consistent && (inserted || place->second == value);
    };
    for (const int index : chain)
        write(index, values->at(index));
    for (const auto& [item, other] : boxes->Chains()) {
        if (item == boxes->Primary())
            continue;
        const bool shares = std::ranges::any_of(
            other, [&](int index) { return std::ranges::find(chain, index) != chain.end(); });
        // A property shared with the primary turns once, with it; one it applies otherwise cannot
        // change for one picture alone.
        if (shares) {
            consistent = consistent && other == chain;
            continue;
        }
        std::map<int, int> own;
        for (const int index : other)
            own[index] = boxes->ValueOf(index, heif);
        const auto turned =
            ValuesFor(*boxes, other,
                      Orientation::Compose(transformation, boxes->OrientationOfChain(other, own)));
        if (!turned)
            return cannotRecord();
        for (const int index : other)
            write(index, turned->at(index));
    }
    if (!consistent)
        return TransformFailure{0, Fill(Tr("The %1 file cannot be turned without changing it: "
                                           "another picture in it shares its orientation in "
                                           "another way."),
                                        kind)};

    std::vector<std::uint8_t> out(heif.begin(), heif.end());
    for (const auto& [index, property] : boxes->Properties()) {
        const auto found = writes.find(property.at);
        if (found == writes.end())
            continue;
        const std::uint8_t mask = property.mirror ? 1 : 3;
        out[property.at] = static_cast<std::uint8_t>((out[property.at] & ~mask) | found->second);
    }
    return out;
}

std::optional<TransformFailure> HeifTransform::ApplyToFile(const std::string& path,
                                                           std::span<const std::uint8_t> heif,
                                                           Transformation transformation,
                                                           const std::string& kind) {
    return ReplaceWithResult(path, Transform(heif, transformation, kind));
}
