#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "framework/Failures.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>

namespace {

constexpr const char* kPermanent = "--permanent";

class DeleteCommand : public Command {
public:
    std::string Name() const override { return "delete"; }
    std::string Synopsis() const override { return "[--permanent] IMAGEPATH"; }
    std::string Summary() const override {
        return Tr(
            "Moves the picture to the Trash (its description kept there for restore), deletes "
            "its two thumbnails and saves the catalogue of its directory without it; "
            "--permanent deletes the picture from disk instead.");
    }
    std::string Example() const override {
        return "velcat delete ~/Pictures/2024-summer/blurred.jpg";
    }

    std::vector<CommandArguments::Option> Options() const override { return {{kPermanent}}; }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& paths = parsed.Positional();
        const bool permanent = parsed.Has(kPermanent);
        if (paths.size() != 1)
            return kExitUsage;
        CatalogueSession session({});
        CPicture* picture = session.OpenPicture(paths[0]);
        if (!picture)
            return kExitFailed;
        const std::string imagePath = picture->GetFullPath();
        CVelDoc* document = session.Document();
        bool withoutTrash = false;
        if (permanent) {
            ShowFailures(document->DeletePicture(picture, nullptr));
        } else {
            const CVelDoc::TrashResult result = document->TrashPictures({picture}, nullptr);
            ShowFailures(result.failures);
            withoutTrash = !result.withoutTrash.empty();
        }
        if (withoutTrash) {
            // velcat asks nothing: it names the command that deletes for good instead.
            ShowPrompt(
                Fill(Tr("There is no Trash for this image on its file system:\n%1\n\nNothing "
                        "was deleted. velcat delete --permanent deletes it from the disk "
                        "for good."),
                     imagePath));
            return kExitFailed;
        }
        // An image the file system kept (read-only, say, or no Trash to take it) is still a
        // picture of the directory: saving now would drop its description from the catalogue.
        if (EntryExists(imagePath))
            return kExitFailed;
        if (session.Save())
            return kExitOk;
        // The catalogue still lists the picture with its words: the picture comes back from the
        // Trash to match it, so the delete happened wholly or not at all.
        if (!permanent)
            document->Undo();
        return kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakeDeleteCommand() {
    return std::make_unique<DeleteCommand>();
}
