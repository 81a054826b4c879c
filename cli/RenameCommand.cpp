/*
 * Renames one picture and stores its catalogue. Run opens the catalogue through the picture's
 * path, has the document rename the picture, checks the outcome on the picture itself and only
 * then marks the document modified and saves it.
 */
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "framework/Translation.h"

namespace {

class RenameCommand : public Command {
public:
    std::string Name() const override { return "rename"; }
    std::string Synopsis() const override { return "IMAGEPATH NEWBASENAME"; }
    std::string Summary() const override {
        return Tr("Renames the picture and its two thumbnails (the extension stays) and saves the "
                  "catalogue of its directory, so its description follows the new name.");
    }
    std::string Example() const override {
        return "velcat rename ~/Pictures/2024-summer/IMG_0042.jpg beach";
    }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        if (arguments.size() != 2)
            return kExitUsage;
        CatalogueSession session({});
        CPicture* picture = session.OpenPicture(arguments[0]);
        if (!picture)
            return kExitFailed;
        CVelDoc* document = session.Document();
        document->RenamePicture(picture, arguments[1]);
        // Success is read from the picture: its base name must now equal the requested one
        // exactly. If it does not, the command fails before Save, so the catalogue is not written
        // for a rename that did not happen.
        if (picture->GetBaseName() != arguments[1])
            return kExitFailed;
        document->SetModifiedFlag(true);
        return session.Save() ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakeRenameCommand() {
    return std::make_unique<RenameCommand>();
}
