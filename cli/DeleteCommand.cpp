#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "pictures/FileOperations.h"

namespace {

class DeleteCommand : public Command {
public:
    std::string Name() const override { return "delete"; }
    std::string Synopsis() const override { return "IMAGEPATH"; }
    std::string Summary() const override {
        return "Deletes the picture's file and its two thumbnails from disk and saves the "
               "catalogue of its directory without it.";
    }
    std::string Example() const override {
        return "velcat delete ~/Pictures/2024-summer/blurred.jpg";
    }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        if (arguments.size() != 1)
            return kExitUsage;
        CatalogueSession session({});
        CPicture* picture = session.OpenPicture(arguments[0]);
        if (!picture)
            return kExitFailed;
        const std::string imagePath = picture->GetFullPath();
        session.Document()->DeletePicture(picture, nullptr);
        // An image the file system kept (read-only, say) is still a picture of the directory:
        // saving now would drop its description from the catalogue file.
        if (EntryExists(imagePath))
            return kExitFailed;
        return session.Save() ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakeDeleteCommand() {
    return std::make_unique<DeleteCommand>();
}
