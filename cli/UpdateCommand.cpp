/*
 * Brings the catalogue of one folder up to date, or hands a whole folder tree to FolderUpdates
 * when either spelling of the recursive option is given. For one folder, the options are filled in
 * first, then the session opens the folder for change and saves it; a failed opening ends the
 * command before anything is saved.
 */
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "cli/FolderUpdates.h"
#include "framework/Translation.h"

#include <cstdio>
#include <unistd.h>

namespace {

class UpdateCommand : public Command {
public:
    std::string Name() const override { return "update"; }
    std::string Synopsis() const override { return "[-r|--recursive] DIR"; }
    std::string Summary() const override {
        return Tr("Catalogues DIR (reading DIR/pictures.xml when it is there), brings every "
                  "thumbnail up to date and saves DIR/pictures.xml. With -r, does so for every "
                  "folder under DIR that holds pictures, several at once, and prints a summary.");
    }
    std::string Example() const override { return "velcat update -r ~/Pictures"; }

    std::vector<CommandArguments::Option> Options() const override {
        return {{"-r"}, {"--recursive"}};
    }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        // Exactly one folder is needed in both forms, so -r without a folder falls through to the
        // usage error.
        if (arguments.size() == 1 && (parsed.Has("-r") || parsed.Has("--recursive")))
            return FolderUpdates::Run(arguments[0]);
        if (arguments.size() != 1)
            return kExitUsage;
        return UpdateOne(arguments[0]);
    }

private:
    static int UpdateOne(const std::string& directory) {
        CatalogueSession::Options options;
        options.thumbnails = CPicture::Thumbnails::Update;
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        if (terminal) {
            // The carriage return writes each count over the one before, and the line is ended
            // only when done reaches total. Nothing is erased in between, which works while the
            // count rises, as the text then never gets shorter. A translation has to keep both %d.
            options.progress = [](int done, int total) {
                std::fputc('\r', stderr);
                std::fprintf(stderr, Tr("velcat: %d of %d pictures"), done, total);
                if (done == total)
                    std::fputc('\n', stderr);
                std::fflush(stderr);
            };
        }
        CatalogueSession session(options);
        if (!session.OpenForChange(directory))
            return kExitFailed;
        return session.Save() ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakeUpdateCommand() {
    return std::make_unique<UpdateCommand>();
}
