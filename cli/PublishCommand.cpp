/*
 * Writes the web page of one catalogue: Run takes a single directory, opens its catalogue and
 * leaves the page to GalleryPage::Publish, whose result becomes the exit code.
 */
#include "catalogue/gallery/GalleryPage.h"
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "framework/Translation.h"

namespace {

class PublishCommand : public Command {
public:
    std::string Name() const override { return "publish"; }
    std::string Synopsis() const override { return "DIR"; }
    std::string Summary() const override {
        return Tr("Writes DIR/index.html, a web page of the catalogue's pictures (their 400-pixel "
                  "thumbnails linking to the pictures), replacing only a page Vel wrote.");
    }
    std::string Example() const override { return "velcat publish ~/Pictures/2024-summer"; }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        if (arguments.size() != 1)
            return kExitUsage;
        CatalogueSession session({});
        // The document is held as const and the session is never asked to save, so publishing does
        // not write the catalogue back. Open is used here, where commands that edit use
        // OpenForChange or OpenPicture.
        const CVelDoc* document = session.Open(arguments[0]);
        if (!document)
            return kExitFailed;
        return GalleryPage::Publish(*document) ? kExitOk : kExitFailed;
    }
};

} // namespace

std::unique_ptr<Command> MakePublishCommand() {
    return std::make_unique<PublishCommand>();
}
