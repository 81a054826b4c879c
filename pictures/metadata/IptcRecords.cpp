/*
 * Splits a block of IPTC records into datasets, reads the caption from them, or changes it and
 * writes the block out again. Both public methods start from Parse, which refuses the whole block
 * at the first malformed dataset, so nothing is edited on a partial reading. WithCaption converts
 * old texts first, then sets the character set and the caption, then joins the datasets in list
 * order. No state is kept between calls.
 */
#include "pictures/metadata/IptcRecords.h"

#include "pictures/metadata/CaptionText.h"

#include <string_view>

namespace {

constexpr std::uint8_t kTag = 0x1C;
constexpr std::size_t kShortLimit = 0x7FFF;
// ISO 2022's escape for UTF-8, as the character-set dataset 1:90 names it.
constexpr std::string_view kUtf8Escape = "\x1b%G";

struct Dataset {
    int record = 0;
    int number = 0;
    std::vector<std::uint8_t> data;
};

// An empty block, or one of zeros alone, gives an empty list rather than nullopt, so WithCaption
// can build new records from it.
std::optional<std::vector<Dataset>> Parse(std::span<const std::uint8_t> records) {
    std::vector<Dataset> datasets;
    std::size_t at = 0;
    while (at < records.size()) {
        // Some writers pad the block with zeros.
        if (records[at] == 0) {
            // Zeros count as padding only when they run to the end. They are not stored, so a
            // rewritten block comes out without them.
            for (; at < records.size(); ++at) {
                if (records[at] != 0)
                    return std::nullopt;
            }
            break;
        }
        if (records[at] != kTag || records.size() - at < 5)
            return std::nullopt;
        // The length is big-endian: bytes 0x01 0x2C give 300, and the next dataset starts 305
        // bytes on.
        const std::size_t length = (std::size_t{records[at + 3]} << 8) | records[at + 4];
        // The extended form (the high bit set) is rare; the block is left to another writer.
        if (length > kShortLimit || records.size() - at - 5 < length)
            return std::nullopt;
        datasets.push_back({records[at + 1],
                            records[at + 2],
                            {records.begin() + static_cast<std::ptrdiff_t>(at + 5),
                             records.begin() + static_cast<std::ptrdiff_t>(at + 5 + length)}});
        at += 5 + length;
    }
    return datasets;
}

// Record 2's datasets that hold text: all but the record version and the binary previews and
// audio.
bool IsText(const Dataset& dataset) {
    return dataset.record == 2 && dataset.number != 0 && dataset.number < 150;
}

// Puts the dataset in the place its numbers give it among the others.
void Place(std::vector<Dataset>& datasets, Dataset dataset) {
    // Stops at the first dataset with higher numbers and goes after equal ones: 1:90 lands before
    // a leading 2:0. Datasets already there are not sorted.
    auto at = datasets.begin();
    while (at != datasets.end() && (at->record < dataset.record ||
                                    (at->record == dataset.record && at->number <= dataset.number)))
        ++at;
    datasets.insert(at, std::move(dataset));
}

void Set(std::vector<Dataset>& datasets, int record, int number, std::string_view text) {
    const std::vector<std::uint8_t> data(text.begin(), text.end());
    bool set = false;
    for (auto at = datasets.begin(); at != datasets.end();) {
        if (at->record != record || at->number != number) {
            ++at;
        } else if (!set) {
            // The first copy keeps its position in the block; only its data changes.
            at->data = data;
            set = true;
            ++at;
        } else {
            // The field is not repeatable: a second copy would be an older text.
            at = datasets.erase(at);
        }
    }
    if (!set)
        Place(datasets, {record, number, data});
}

// The pointer goes into the vector, so it holds only until a dataset is inserted or erased.
const Dataset* Find(const std::vector<Dataset>& datasets, int record, int number) {
    for (const Dataset& dataset : datasets) {
        if (dataset.record == record && dataset.number == number)
            return &dataset;
    }
    return nullptr;
}

} // namespace

std::optional<std::string> IptcRecords::Caption(std::span<const std::uint8_t> records) {
    const auto datasets = Parse(records);
    const Dataset* caption = datasets ? Find(*datasets, 2, 120) : nullptr;
    if (!caption)
        return std::nullopt;
    return std::string(caption->data.begin(), caption->data.end());
}

std::optional<std::vector<std::uint8_t>>
IptcRecords::WithCaption(std::span<const std::uint8_t> records, const std::string& caption) {
    auto datasets = Parse(records);
    if (!datasets || caption.size() > kShortLimit)
        return std::nullopt;
    const Dataset* charset = Find(*datasets, 1, 90);
    // Worked out before Set runs, since an insertion there could leave charset dangling.
    const bool utf8 =
        charset && std::string_view(reinterpret_cast<const char*>(charset->data.data()),
                                    charset->data.size()) == kUtf8Escape;
    if (!utf8) {
        for (Dataset& dataset : *datasets) {
            if (!IsText(dataset))
                continue;
            const std::string utf8 = CaptionText::ToUtf8(
                {reinterpret_cast<const char*>(dataset.data.data()), dataset.data.size()});
            // Conversion can lengthen a text: an é of one byte in Windows-1252 takes two in UTF-8.
            if (utf8.size() > kShortLimit)
                return std::nullopt;
            dataset.data.assign(utf8.begin(), utf8.end());
        }
    }
    Set(*datasets, 1, 90, kUtf8Escape);
    Set(*datasets, 2, 120, caption);
    std::vector<std::uint8_t> out;
    for (const Dataset& dataset : *datasets) {
        // The casts lose nothing, as every length was held to 0x7FFF above; this also keeps the
        // high bit clear, which would mark the extended form.
        out.insert(out.end(), {kTag, static_cast<std::uint8_t>(dataset.record),
                               static_cast<std::uint8_t>(dataset.number),
                               static_cast<std::uint8_t>(dataset.data.size() >> 8),
                               static_cast<std::uint8_t>(dataset.data.size())});
        out.insert(out.end(), dataset.data.begin(), dataset.data.end());
    }
    return out;
}
