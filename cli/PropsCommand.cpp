#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "cli/CommandLineDialogs.h"
#include <optional>

namespace {

class PropsCommand : public Command {
public:
    std::string Name() const override { return "props"; }
    std::string Synopsis() const override { return "DIR [--name TEXT] [--description TEXT]"; }
    std::string Summary() const override {
        return "Sets the catalogue's name and/or description and saves DIR/pictures.xml.";
    }
    std::string Example() const override {
        return "velcat props ~/Pictures/2024-summer --name Summer --description 'Trip to the "
               "coast'";
    }

    int Run(const std::vector<std::string>& arguments) override {
        CommandLineDialogs dialogs;
        std::optional<std::string> directory;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const bool hasValue = i + 1 < arguments.size();
            if (arguments[i] == "--name" && hasValue)
                dialogs.m_name = arguments[++i];
            else if (arguments[i] == "--description" && hasValue)
                dialogs.m_description = arguments[++i];
            else if (!directory && arguments[i].rfind("--", 0) != 0)
                directory = arguments[i];
            else
                return kExitUsage;
        }
        if (!directory || (!dialogs.m_name && !dialogs.m_description))
            return kExitUsage;
        CatalogueSession session({});
        CVelDoc* document = session.OpenForChange(*directory);
        if (!document)
            return kExitFailed;
        document->EditProperties();
        return session.Save() ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakePropsCommand() {
    return std::make_unique<PropsCommand>();
}
