/*
 * Turns or mirrors one picture file, with one class serving both rotate and flip: the two
 * factories at the end differ only in name, texts and list of choices. Run checks the arguments
 * and the file first, then takes the lock of the picture's folder, opens the catalogue that holds
 * it and lets that catalogue's own CPicture save the change. The lock has to come before the
 * opening, so that the catalogue is read only after another holder has finished.
 */
#include "catalogue/DirectoryScan.h"
#include "catalogue/storage/CatalogueLock.h"
#include "catalogue/storage/CatalogueOpener.h"
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/CPicture.h"
#include "pictures/thumbnails/ThumbnailPlace.h"

#include <sys/stat.h>

namespace {

// rotate and flip: one picture turned or mirrored on disk, its thumbnails rewritten.
class TransformCommand : public Command {
public:
    // One accepted second argument, such as 90, and the transformation it selects. The text is not
    // owned; the factories pass string literals, which last as long as the program.
    struct Choice {
        const char* argument;
        Transformation transformation;
    };

    TransformCommand(std::string name, std::string synopsis, std::string summary,
                     std::string example, std::vector<Choice> choices)
        : m_name(std::move(name)), m_synopsis(std::move(synopsis)), m_summary(std::move(summary)),
          m_example(std::move(example)), m_choices(std::move(choices)) {}

    std::string Name() const override { return m_name; }
    std::string Synopsis() const override { return m_synopsis; }
    std::string Summary() const override { return m_summary; }
    std::string Example() const override { return m_example; }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        if (arguments.size() != 2)
            return kExitUsage;
        const Choice* choice = nullptr;
        // The argument has to match a choice's text exactly: 90 is found, while 090 leaves choice
        // null and ends in the usage error.
        for (const Choice& candidate : m_choices) {
            if (arguments[1] == candidate.argument)
                choice = &candidate;
        }
        if (!choice)
            return kExitUsage;
        const std::string& path = arguments[0];
        struct stat info {};
        // The name is tested first, so stat runs only for picture names. It follows symbolic
        // links: a link to a regular file passes, a folder named like a picture does not.
        if (!DirectoryScan::IsPictureName(FileNameOf(path)) || ::stat(path.c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode)) {
            ShowPrompt(Fill(Tr("Not a picture file: %1"), path));
            return kExitFailed;
        }
        // A second turn of the picture waits for the first and starts from its result.
        const CatalogueLock lock = CatalogueLock::Acquire(DirectoryOf(path));
        if (lock.GaveUp())
            return kExitFailed;
        // The picture as its catalogue has it: where pictures share a base name, its thumbnails
        // are named by its whole file name, and a picture on its own would rewrite another's.
        CatalogueSession session({});
        // The session is declared after the lock and so destroyed before it; the lock covers all
        // the work on the catalogue.
        CVelDoc* document = session.Open(CatalogueOpener::DirectoryHolding(path));
        if (!document)
            return kExitFailed;
        CPicture* picture = document->FindImage(FileNameOf(path));
        if (!picture) {
            ShowPrompt(Fill(Tr("Not a picture of the catalogue in %1: %2"),
                            document->GetDirectory(), path));
            return kExitFailed;
        }
        document->RemoveLeftovers(ThumbnailPlace::Decide(document->GetDirectory()));
        picture->SaveTransformed(choice->transformation);
        // Not the last word on success: main still exits with kExitFailed when a prompt was shown
        // during the run.
        return kExitOk;
    }

private:
    std::string m_name;
    std::string m_synopsis;
    std::string m_summary;
    std::string m_example;
    std::vector<Choice> m_choices;
};

} // namespace

std::unique_ptr<Command> MakeRotateCommand() {
    return std::make_unique<TransformCommand>(
        "rotate", "IMAGEPATH 90|180|270",
        Tr("Turns the picture clockwise on disk without loss and rewrites its thumbnails."),
        "velcat rotate ~/Pictures/2024-summer/tower.jpg 90",
        std::vector<TransformCommand::Choice>{{"90", Transformation::Rotate90},
                                              {"180", Transformation::Rotate180},
                                              {"270", Transformation::Rotate270}});
}

std::unique_ptr<Command> MakeFlipCommand() {
    return std::make_unique<TransformCommand>(
        "flip", "IMAGEPATH x|y",
        Tr("Mirrors the picture on disk without loss (x: left to right, y: top to bottom) and "
           "rewrites its thumbnails."),
        "velcat flip ~/Pictures/2024-summer/mirror.jpg x",
        std::vector<TransformCommand::Choice>{{"x", Transformation::FlipX},
                                              {"y", Transformation::FlipY}});
}
