/*
 * Carries descriptions and tags between the pictures of a catalogue and their image files or XMP
 * sidecars. Both directions first gather the pictures worth handling on the calling thread, give
 * each a slot number, and let ThumbnailScheduler's workers fill the result vectors by that number.
 * Reading then has the pictures take what was found; writing tallies the outcomes and puts the
 * refusals into a single prompt. The slot map is complete before the workers start, and they only
 * look things up in it.
 */
#include "catalogue/EmbeddedDescriptions.h"

#include "catalogue/text/Utf8Text.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/metadata/PictureTagsMetadata.h"

#include <map>
#include <optional>
#include <unordered_map>

namespace {

// Files named in a message, per reason; more than this are counted instead.
constexpr std::size_t kNamedPerReason = 10;

std::string RefusalReason(const PictureMetadata::WriteResult& result) {
    using Outcome = PictureMetadata::Outcome;
    switch (result.outcome) {
    case Outcome::ReadOnly:
        return Tr("File is read-only.");
    case Outcome::Damaged:
        return Tr("The file's metadata is damaged, or has no room for the description.");
    case Outcome::Unsupported:
        return Tr("Vel cannot write descriptions into this kind of file.");
    case Outcome::Failed: {
        std::string reason;
        AppendFileErrorText(reason, result.code);
        return reason;
    }
    // These two are no refusals: WriteOut counts them apart and hands over only the other
    // outcomes, so the empty reason below is not shown.
    case Outcome::Written:
    case Outcome::Unchanged:
        break;
    }
    return {};
}

void ReportRefusals(const std::vector<PictureMetadata::WriteResult>& refused) {
    if (refused.empty())
        return;
    // In the order the reasons first came up.
    std::vector<std::string> reasons;
    // Grouped by the text of the reason, not by the outcome: two failed writes whose codes give
    // different texts form two groups. The map sorts by text, so the order of the groups is kept
    // in the vector above.
    std::map<std::string, std::vector<std::string>> files;
    for (const auto& result : refused) {
        const std::string reason = RefusalReason(result);
        auto& named = files[reason];
        // The lookup has just made an empty list if the reason is new, so an empty list here means
        // its first file.
        if (named.empty())
            reasons.push_back(reason);
        named.push_back(result.file);
    }
    std::string message =
        Fill(TrN("Could not write the descriptions into %1 picture.",
                 "Could not write the descriptions into %1 pictures.", refused.size()),
             std::to_string(refused.size()));
    for (const std::string& reason : reasons) {
        const auto& named = files[reason];
        message += "\n\n" + reason;
        // With 12 files under one reason, 10 are named and the line after them says 2 more; with
        // exactly 10 there is no such line.
        for (std::size_t i = 0; i < named.size() && i < kNamedPerReason; ++i)
            message += "\n" + named[i];
        if (named.size() > kNamedPerReason)
            message +=
                "\n" + Fill(Tr("(and %1 more)"), std::to_string(named.size() - kNamedPerReason));
    }
    ShowPrompt(message);
}

// The description, then the tags, each only when the picture has them: nothing written is
// erased. The first refusal counts; else Written when either was.
PictureMetadata::WriteResult WriteWords(const CPicture& picture, const std::string& text) {
    using Outcome = PictureMetadata::Outcome;
    std::optional<PictureMetadata::WriteResult> description;
    if (!text.empty()) {
        description = picture.WriteDescriptionIntoFile(text);
        if (description->outcome != Outcome::Written && description->outcome != Outcome::Unchanged)
            return *description;
    }
    if (picture.GetTags().IsEmpty())
        return *description;
    const PictureMetadata::WriteResult tags = picture.WriteTagsIntoFile();
    // The tags' outcome normally speaks for both writes, but it must not hide a written
    // description: description written and tags unchanged counts as written. A refusal of the tags
    // is returned even if the description went in.
    if (description && description->outcome == Outcome::Written &&
        tags.outcome == Outcome::Unchanged)
        return *description;
    return tags;
}

} // namespace

std::vector<std::string> EmbeddedDescriptions::SidecarsOf(const CPicture& picture,
                                                          std::span<CPicture* const> pictures) {
    std::vector<std::string> sidecars = {PictureMetadata::SidecarPath(picture.GetFullPath())};
    for (const CPicture* other : pictures) {
        // Only base names are compared, and the picture itself is skipped by address, so it may be
        // part of the set.
        if (other && other != &picture && other->GetBaseName() == picture.GetBaseName())
            return sidecars;
    }
    // The directory is joined without a separator, so it has to end in one.
    sidecars.push_back(picture.GetDirectory() + picture.GetBaseName() + ".xmp");
    return sidecars;
}

void EmbeddedDescriptions::ReadIn(std::span<CPicture* const> joining,
                                  std::span<CPicture* const> pictures) {
    std::vector<CPicture*> work;
    for (CPicture* picture : joining) {
        // One missing half is enough to join the work; the worker below then reads only that half.
        if (picture && (picture->GetDescription().empty() || picture->GetTags().IsEmpty()))
            work.push_back(picture);
    }
    // Sidecars are judged against the whole catalogue before any worker starts.
    std::unordered_map<const CPicture*, std::size_t> slotOf;
    std::vector<std::vector<std::string>> sidecars;
    for (const CPicture* picture : work) {
        slotOf.emplace(picture, sidecars.size());
        sidecars.push_back(SidecarsOf(*picture, pictures));
    }
    // Sized before the run, so that each worker assigns to its picture's own element and the
    // vectors never move. A slot left empty leaves the picture as it was.
    std::vector<std::optional<std::string>> captions(work.size());
    std::vector<std::optional<PictureTags>> tags(work.size());
    // The workers only read files; the pictures take their captions and tags on this thread.
    ThumbnailScheduler::Run(
        work,
        [&](int index) {
            const auto slot = static_cast<std::size_t>(index);
            if (captions[slot])
                work[slot]->SetDescription(*captions[slot]);
            if (tags[slot])
                work[slot]->SetTags(std::move(*tags[slot]));
        },
        {}, 0,
        [&](CPicture& picture) {
            const std::size_t slot = slotOf.at(&picture);
            if (picture.GetDescription().empty())
                captions[slot] =
                    PictureMetadata::ReadDescription(picture.GetFullPath(), sidecars[slot]);
            if (picture.GetTags().IsEmpty())
                tags[slot] = PictureTagsMetadata::ReadTags(picture.GetFullPath(), sidecars[slot]);
        });
}

EmbeddedDescriptions::WriteSummary
EmbeddedDescriptions::WriteOut(std::span<CPicture* const> pictures) {
    WriteSummary summary;
    std::vector<CPicture*> work;
    std::vector<std::string> texts;
    std::unordered_map<const CPicture*, std::size_t> slotOf;
    for (CPicture* picture : pictures) {
        if (!picture)
            continue;
        // Passed over only when both are missing: a picture with tags alone is still written.
        if (picture->GetDescription().empty() && picture->GetTags().IsEmpty()) {
            ++summary.undescribed;
            continue;
        }
        // The size before the push is the index the picture is about to get, shared by the
        // picture, its text and its result.
        slotOf.emplace(picture, work.size());
        work.push_back(picture);
        // XMP is XML: text pictures.xml could not hold either goes in cleaned the same way.
        texts.push_back(Utf8Text::ToXmlText(picture->GetDescription()));
    }
    std::vector<PictureMetadata::WriteResult> results(work.size());
    ThumbnailScheduler::Run(
        work, [](int) {}, {}, 0,
        [&](CPicture& picture) {
            const std::size_t slot = slotOf.at(&picture);
            results[slot] = WriteWords(picture, texts[slot]);
        });
    // Gone through in the order of the pictures, so the message does not depend on which worker
    // finished first. This needs the run above to have ended.
    std::vector<PictureMetadata::WriteResult> refused;
    for (const auto& result : results) {
        if (result.outcome == PictureMetadata::Outcome::Written)
            ++summary.written;
        else if (result.outcome == PictureMetadata::Outcome::Unchanged)
            ++summary.unchanged;
        else
            refused.push_back(result);
    }
    summary.refused = static_cast<int>(refused.size());
    ReportRefusals(refused);
    return summary;
}
