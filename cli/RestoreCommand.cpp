/*
 * Brings a trashed picture back to where it was. Run turns the argument into a full path, looks
 * for the newest Trash entry for that path, opens the catalogue of the path's directory, restores
 * the picture through the document and saves. The Trash is asked before the catalogue is opened,
 * so a path it does not know leaves the catalogue alone.
 */
#include "catalogue/DirectoryScan.h"
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "framework/Failures.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/files/Trash.h"

#include <filesystem>

namespace {

class RestoreCommand : public Command {
public:
    std::string Name() const override { return "restore"; }
    std::string Synopsis() const override { return "IMAGEPATH"; }
    std::string Summary() const override {
        return Tr("Brings the picture last moved to the Trash from this path back to its place "
                  "(never over another file), with its description and new thumbnails, and saves "
                  "the catalogue of its directory.");
    }
    std::string Example() const override {
        return "velcat restore ~/Pictures/2024-summer/blurred.jpg";
    }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        if (arguments.size() != 1)
            return kExitUsage;
        std::error_code error;
        // The lookup goes by path text, so a relative path is made absolute and its . and .. parts
        // are folded: from /p, ./a/../x.jpg becomes /p/x.jpg. This is done on the text alone,
        // because the picture is normally no longer there.
        const std::string path =
            std::filesystem::absolute(arguments[0], error).lexically_normal().string();
        if (error || !DirectoryScan::IsPictureName(FileNameOf(path))) {
            ShowPrompt(Fill(Tr("Not a picture file: %1"), arguments[0]));
            return kExitFailed;
        }
        const std::optional<TrashEntry> entry = Trash::FindNewest(path);
        if (!entry) {
            ShowPrompt(Fill(Tr("Not in the Trash: %1"), path));
            return kExitFailed;
        }
        CatalogueSession session({});
        CVelDoc* document = session.OpenForChange(DirectoryOf(path));
        if (!document)
            return kExitFailed;
        Failures failures;
        const CPicture* restored = document->RestorePicture(*entry, failures);
        // Failures are shown before the result is tested, so the reasons appear when nothing came
        // back as well as when the picture returned with something amiss; in the second case the
        // catalogue is still saved.
        ShowFailures(failures);
        if (!restored)
            return kExitFailed;
        return session.Save() ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakeRestoreCommand() {
    return std::make_unique<RestoreCommand>();
}
