/*
 * Changes a catalogue's name, description or both without a window. Run puts the given texts into
 * a CommandLineDialogs object, opens the catalogue for change, lets the document's own
 * EditProperties do the edit and then saves.
 */
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "cli/CommandLineDialogs.h"
#include "framework/Translation.h"

namespace {

class PropsCommand : public Command {
public:
    std::string Name() const override { return "props"; }
    std::string Synopsis() const override { return "DIR [--name TEXT] [--description TEXT]"; }
    std::string Summary() const override {
        return Tr("Sets the catalogue's name and/or description and saves DIR/pictures.xml.");
    }
    std::string Example() const override {
        return "velcat props ~/Pictures/2024-summer --name Summer --description 'Trip to the "
               "coast'";
    }

    std::vector<CommandArguments::Option> Options() const override {
        return {{"--name", true}, {"--description", true}};
    }

    int Run(const CommandArguments& arguments) override {
        CommandLineDialogs dialogs;
        // Value gives nullopt for an option that is absent, and that is kept apart from a text
        // that is given.
        dialogs.m_name = arguments.Value("--name");
        dialogs.m_description = arguments.Value("--description");
        // At least one of the two options must be present, otherwise there is nothing to set. The
        // test is for presence, not for content.
        if (arguments.Positional().size() != 1 || (!dialogs.m_name && !dialogs.m_description))
            return kExitUsage;
        CatalogueSession session({});
        CVelDoc* document = session.OpenForChange(arguments.Positional()[0]);
        if (!document)
            return kExitFailed;
        // The call carries no values: they are in dialogs, which therefore has to be filled before
        // this point and stay in scope until it returns.
        document->EditProperties();
        return session.Save() ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakePropsCommand() {
    return std::make_unique<PropsCommand>();
}
