/*
 * Writes what the catalogue says about its pictures into the picture files or their sidecars and
 * reports the counts on stderr. The session is opened for a change although the catalogue is never
 * saved here: that holds the directory's lock while the files are written. The exit status depends
 * on the refused count alone, so pictures that were unchanged or had no description do not make
 * the command fail.
 */
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"

#include <cstdio>

namespace {

class EmbedCommand : public Command {
public:
    std::string Name() const override { return "embed"; }
    std::string Synopsis() const override { return "DIR [BASENAME...]"; }
    std::string Summary() const override {
        return Tr("Writes the descriptions, ratings, labels and keywords of the catalogue's "
                  "pictures (or of those named) into the picture files, where other programs read "
                  "them: XMP, IPTC and EXIF inside a JPEG or a PNG, XMP and EXIF inside a WebP, an "
                  "XMP sidecar beside a GIF, HEIF, AVIF or JPEG XL picture. Pictures without any "
                  "are left alone.");
    }
    std::string Example() const override { return "velcat embed ~/Pictures/2024-summer beach"; }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        if (arguments.empty())
            return kExitUsage;
        CatalogueSession session({});
        CVelDoc* document = session.OpenForChange(arguments[0]);
        if (!document)
            return kExitFailed;
        std::vector<CPicture*> pictures;
        // All names are looked up before the first file is written, so one unknown name means that
        // no picture is touched.
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            CPicture* picture = document->FindPicture(arguments[i]);
            if (!picture) {
                ShowPrompt(Fill(Tr("No picture named '%1' in %2"), arguments[i],
                                document->m_strDirectory));
                return kExitFailed;
            }
            pictures.push_back(picture);
        }
        // Only DIR was given when there is a single argument: that means the whole catalogue, not
        // an empty selection.
        const auto summary = arguments.size() == 1 ? document->WriteDescriptionsIntoPictures()
                                                   : EmbeddedDescriptions::WriteOut(pictures);
        std::fprintf(stderr,
                     Tr("velcat: %d written, %d already held their description, %d without a "
                        "description, %d not written\n"),
                     summary.written, summary.unchanged, summary.undescribed, summary.refused);
        return summary.refused == 0 ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakeEmbedCommand() {
    return std::make_unique<EmbedCommand>();
}
