/*
 * Sets the description of one picture through the document's own edit, with CommandLineDialogs
 * answering in place of the dialog, and saves the catalogue. Run opens the session for a change
 * before it looks the picture up, and an unknown name ends it before anything is edited.
 */
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "cli/CommandLineDialogs.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"

namespace {

class DescribeCommand : public Command {
public:
    std::string Name() const override { return "describe"; }
    std::string Synopsis() const override { return "DIR BASENAME TEXT"; }
    std::string Summary() const override {
        return Tr("Sets the description of the picture with that base name (file name without "
                  "extension, letter case counts) and saves DIR/pictures.xml.");
    }
    std::string Example() const override {
        return "velcat describe ~/Pictures/2024-summer beach 'At the beach'";
    }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        if (arguments.size() != 3)
            return kExitUsage;
        CatalogueSession session({});
        CVelDoc* document = session.OpenForChange(arguments[0]);
        if (!document)
            return kExitFailed;
        CPicture* picture = document->FindPicture(arguments[1]);
        if (!picture) {
            ShowPrompt(
                Fill(Tr("No picture named '%1' in %2"), arguments[1], document->m_strDirectory));
            return kExitFailed;
        }
        // Constructing this registers it as the dialogs in use, so it must come before
        // EditPictureInfo. An empty TEXT still counts as given and replaces the old description
        // with nothing.
        CommandLineDialogs dialogs;
        dialogs.m_description = arguments[2];
        document->EditPictureInfo(picture);
        return session.Save() ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakeDescribeCommand() {
    return std::make_unique<DescribeCommand>();
}
