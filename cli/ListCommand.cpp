/*
 * Prints one catalogue's pictures on stdout, as tab-separated lines or as one JSON object. Run
 * settles the arguments first, so a wrong order or rating ends it before a catalogue is opened;
 * then it filters the document's pictures, sorts those left and hands them to Lines or Json. The
 * vectors hold plain pointers obtained from the document, so the session stays in scope until the
 * text is built. FormatOf, which reads the picture files, is called from Json alone, so the JSON
 * form costs far more per picture.
 */
#include "catalogue/PictureOrder.h"
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "cli/ListFormat.h"
#include "framework/Translation.h"
#include "pictures/ImageFormats.h"
#include "pictures/files/FileOperations.h"
#include "pictures/video/MotionPhoto.h"
#include "pictures/video/VideoContainers.h"
#include "pictures/video/VideoImage.h"

#include "framework/Prompt.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

class ListCommand : public Command {
public:
    std::string Name() const override { return "list"; }
    std::string Synopsis() const override { return "[--json] [--sort ORDER] [--min-rating N] DIR"; }
    std::string Summary() const override {
        return Fill(
            Tr("Prints the pictures of DIR's catalogue in the order of Vel's list: image name, a "
               "tab and the description (\\, tab, CR, LF as \\\\, \\t, \\r, \\n), one a line; "
               "--json prints one object with name, description and pictures (each with its "
               "format: jpeg, gif, png, webp, heif, avif, jxl, raw, a video's container mp4, "
               "mov, 3gp, mkv, webm, avi or mts with its duration in seconds, or null; a Motion "
               "Photo has motion: true; one of a pair names its other file as companion, the RAW "
               "beside its JPEG or a Live Photo's video, which also has live: true). --sort %1; "
               "-descending after any of them "
               "turns it round. --json also gives each picture's rating (-1 rejected, 0 none, "
               "1 to 5), label (red, yellow, green, blue, purple or null) and keywords (levels "
               "joined by |). --min-rating N lists only the pictures rated N or more (0 leaves "
               "the rejects out). Changes nothing."),
            SortKeyTable::Help());
    }
    std::string Example() const override { return "velcat list --json ~/Pictures/2024-summer"; }

    // An entry with true takes a value after it; --json is a bare switch, read with Has instead of
    // Value.
    std::vector<CommandArguments::Option> Options() const override {
        return {{"--json"}, {"--sort", true}, {"--min-rating", true}};
    }

    // Arguments that do not fit give kExitUsage, a catalogue that does not open gives kExitFailed.
    // A catalogue with no picture left after the filter is still a success: Lines prints nothing
    // and Json prints an empty "pictures" array.
    int Run(const CommandArguments& arguments) override {
        const bool json = arguments.Has("--json");
        const std::vector<std::string>& rest = arguments.Positional();
        if (rest.size() != 1)
            return kExitUsage;
        const std::optional<PictureOrder::SortOrder> order =
            PictureOrder::FromText(arguments.Value("--sort").value_or("name"));
        // The message dereferences Value("--sort") without a check, which relies on FromText
        // accepting the default "name": only an order the user typed may end up here. Keep that in
        // mind when the default or the key names change.
        if (!order) {
            ShowPrompt(Fill(Tr("The order \"%1\" is none of %2 (each may end in -descending)."),
                            *arguments.Value("--sort"), SortKeyTable::Names()));
            return kExitUsage;
        }
        std::optional<int> minRating;
        if (const auto text = arguments.Value("--min-rating")) {
            // A text with a point is turned down before RatingFromText sees it, so 4.0 is refused
            // although its value is whole. minRating stays empty when the option is absent, which
            // is different from 0: absent lists rejects too, 0 drops them.
            minRating = text->find('.') == std::string::npos ? PictureTags::RatingFromText(*text)
                                                             : std::nullopt;
            if (!minRating) {
                ShowPrompt(Fill(Tr("The rating \"%1\" is no whole number from -1 (rejected) to 5."),
                                *text));
                return kExitUsage;
            }
        }
        CatalogueSession session({});
        const CVelDoc* document = session.Open(rest[0]);
        if (!document)
            return kExitFailed;
        std::vector<const CPicture*> pictures;
        for (int index = 0; index < document->GetPictureCount(); ++index) {
            const CPicture* picture = document->GetPicture(index);
            // GetPicture may give null for an index, and such an entry is skipped. With
            // --min-rating 3, ratings 3, 4 and 5 pass, while 2, 0 and -1 do not.
            if (picture && (!minRating || picture->GetTags().rating >= *minRating))
                pictures.push_back(picture);
        }
        // Stable, so names that compare equal keep the directory's order.
        std::vector<const CPicture*> sorted;
        // The positions index the filtered vector, not the document, so pictures must stay as it
        // is until each pointer has been copied across. For positions 2, 0, 1 the third picture
        // left by the filter comes first.
        for (std::size_t position : PictureOrder::SortedPositions(pictures, *order))
            sorted.push_back(pictures[position]);
        pictures = std::move(sorted);
        std::string out = json ? Json(*document, pictures) : Lines(pictures);
        // The text is complete before the first byte goes out, so a run that returns usage or
        // failure leaves stdout empty.
        std::fwrite(out.data(), 1, out.size(), stdout);
        return kExitOk;
    }

private:
    // The kind of picture the file holds, from its content, and a video's container and length
    // in seconds, and whether a still carries a video (a Motion Photo); the format is null when
    // it is none Vel reads.
    static std::string FormatOf(const CPicture& picture) {
        // The start of the file is enough to tell the format; the file name's extension is not
        // consulted.
        const std::vector<std::uint8_t> head = ImageFormats::ReadHead(picture.GetFullPath());
        const ImageFormat format = ImageFormats::Sniff(head);
        if (format == ImageFormat::Unknown)
            return "null";
        // A video inside a still can't be told from the head, so JPEG and HEIF files are read
        // whole. If that read fails, the format is still printed, just without the motion member.
        if (format == ImageFormat::Jpeg || format == ImageFormat::Heif) {
            std::vector<std::uint8_t> bytes;
            const bool motion = ReadWholeFile(picture.GetFullPath(), bytes) == 0 &&
                                MotionPhoto::Find(bytes).kind == MotionPhoto::Kind::Video;
            return ListFormat::JsonString(ImageFormats::Name(format)) +
                   (motion ? ",\"motion\":true" : "");
        }
        if (format != ImageFormat::Video)
            return ListFormat::JsonString(ImageFormats::Name(format));
        // The deadline is counted from now for each file, so a slow video uses up its own time and
        // not that of the ones after it.
        const auto reader = VideoReader::Open(picture.GetFullPath(),
                                              VideoReader::Clock::now() + VideoImage::kTimePerFile);
        // The dereference relies on VideoContainers::Sniff naming a container for each head that
        // ImageFormats::Sniff calls Video; the two must agree. A video that can't be opened keeps
        // its container name and gets "duration":null.
        return ListFormat::JsonString(VideoContainers::Name(*VideoContainers::Sniff(head))) +
               ",\"duration\":" + (reader ? Seconds(reader->GetFacts().durationSeconds) : "null");
    }

    // The other file of a pair (a RAW beside its JPEG, a Live Photo's video), and which kind.
    static std::string CompanionOf(const CPicture& picture) {
        // The result begins with its own comma, or is empty without a companion, so Json can
        // append it straight after the format. A Live Photo gives
        // ,"companion":"IMG_1.MOV","live":true.
        if (!picture.GetCompanion())
            return {};
        const bool live = picture.GetCompanion()->kind == Companion::Kind::LiveVideo;
        return ",\"companion\":" + ListFormat::JsonString(picture.GetCompanionName()) +
               (live ? ",\"live\":true" : "");
    }

    // To the millisecond, without trailing zeros: 2.5, 12.
    static std::string Seconds(double seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", seconds);
        std::string number = text;
        // The three decimals guarantee a point, so the zeros of a whole number are not eaten:
        // 2.500 becomes 2.5, and 120.000 becomes 120. and then, with the point dropped, 120.
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.')
            number.pop_back();
        return number;
    }

    static std::string Lines(const std::vector<const CPicture*>& pictures) {
        std::string out;
        for (const CPicture* picture : pictures) {
            // Both fields are escaped, so the tab and the line end added here are the only raw
            // ones and a reader can split on them.
            out += ListFormat::Field(picture->GetImageName()) + "\t" +
                   ListFormat::Field(picture->GetDescription()) + "\n";
        }
        return out;
    }

    static std::string Json(const CVelDoc& document, const std::vector<const CPicture*>& pictures) {
        std::string out = "{\"name\":" + ListFormat::JsonString(document.GetName()) +
                          ",\"description\":" + ListFormat::JsonString(document.GetDescription()) +
                          ",\"pictures\":[";
        bool first = true;
        for (const CPicture* picture : pictures) {
            out += first ? "" : ",";
            first = false;
            // FormatOf returns a finished JSON value, while CompanionOf and JsonTags return
            // members that carry their own leading comma; that is why no comma is written between
            // these last three.
            out += "{\"fileName\":" + ListFormat::JsonString(picture->GetStoredName()) +
                   ",\"imageName\":" + ListFormat::JsonString(picture->GetImageName()) +
                   ",\"description\":" + ListFormat::JsonString(picture->GetDescription()) +
                   ",\"thumb100\":" + ListFormat::JsonString(picture->GetThumb100Path()) +
                   ",\"thumb400\":" + ListFormat::JsonString(picture->GetThumb400Path()) +
                   ",\"format\":" + FormatOf(*picture) + CompanionOf(*picture) +
                   ListFormat::JsonTags(picture->GetTags()) + "}";
        }
        return out + "]}\n";
    }
};

} // namespace

// The class is local to this source file, so this function is how the rest of the program gets
// one.
std::unique_ptr<Command> MakeListCommand() {
    return std::make_unique<ListCommand>();
}
