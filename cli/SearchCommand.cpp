/*
 * Searches the catalogues under a root folder by text, by keyword or by both, and prints the hits
 * in the escaping that list uses. Run checks the arguments, resolves the root and lets
 * CatalogueSearch::Find do the search; its result carries hits and failures side by side. Failures
 * go to the prompt and hits to stdout, so the output stays clean for a script.
 */
#include "catalogue/search/CatalogueSearch.h"
#include "catalogue/storage/CatalogueOpener.h"
#include "cli/Command.h"
#include "cli/ListFormat.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"

#include <cstdio>

namespace {

class SearchCommand : public Command {
public:
    std::string Name() const override { return "search"; }
    std::string Synopsis() const override { return "[--json] [--keyword K] ROOT [TEXT]"; }
    std::string Summary() const override {
        return Tr(
            "Prints every picture under ROOT whose description, file name or catalogue name "
            "holds TEXT, or one of whose keywords does, without regard to case or accents: its "
            "path, a tab and its description (escaped as list escapes them), one a line; "
            "--json prints one object. --keyword K keeps the pictures that have the keyword K "
            "or one beneath it (Places finds Places|France|Paris); TEXT may then be left out. "
            "Reads only the pictures.xml files and changes nothing.");
    }
    std::string Example() const override { return "velcat search ~/Pictures 'harbour at dawn'"; }

    std::vector<CommandArguments::Option> Options() const override {
        return {{"--json"}, {"--keyword", true}};
    }

    int Run(const CommandArguments& arguments) override {
        const std::vector<std::string>& rest = arguments.Positional();
        const std::optional<std::string> keyword = arguments.Value("--keyword");
        // TEXT may be left out only when --keyword is given: ROOT alone is a usage error, ROOT
        // with --keyword K is not.
        if (rest.size() != 2 && !(keyword && rest.size() == 1))
            return kExitUsage;
        // The keyword is cleaned here only to see whether something remains of it; Find is given
        // the text as the user typed it. Without this check a keyword that cleans away to nothing
        // would go on to the search.
        if (keyword && PictureTags::CleanKeyword(*keyword).empty()) {
            ShowPrompt(Tr("The keyword to search for is empty."));
            return kExitUsage;
        }
        const std::string text = rest.size() == 2 ? rest[1] : "";
        // ResolveDirectory gives nullopt for what is no directory. The message shows the argument
        // as typed, since there is no resolved path to show then.
        const std::optional<std::string> root = CatalogueOpener::ResolveDirectory(rest[0]);
        if (!root) {
            ShowPrompt(Fill(Tr("Not a directory: %1"), rest[0]));
            return kExitFailed;
        }
        const CatalogueSearch::Result result = CatalogueSearch::Find(*root, text, keyword);
        // A catalogue that can't be searched does not end the run: each is reported with its
        // reason, the hits from the others are printed, and the exit code is kExitFailed. A script
        // should therefore read stdout even after a failure.
        for (const CatalogueSearch::Failure& failure : result.failures)
            ShowPrompt(Fill(Tr("Could not search %1: %2"), failure.path, failure.reason));
        const std::string out =
            arguments.Has("--json") ? Json(text, result.hits) : Lines(result.hits);
        std::fwrite(out.data(), 1, out.size(), stdout);
        // Finding nothing is no failure; the exit code depends on the failures alone.
        return result.failures.empty() ? kExitOk : kExitFailed;
    }

private:
    static std::string Lines(const std::vector<CatalogueSearch::Hit>& hits) {
        std::string out;
        // The path is escaped as well as the description, because a file name may hold a tab or a
        // line end, which would break the line into wrong fields.
        for (const CatalogueSearch::Hit& hit : hits)
            out += ListFormat::Field(hit.path) + "\t" + ListFormat::Field(hit.description) + "\n";
        return out;
    }

    // The object repeats the searched text, but not the keyword, before the hits. Every value
    // passes through ListFormat, so quotes and control characters in names can't break the object.
    static std::string Json(const std::string& text,
                            const std::vector<CatalogueSearch::Hit>& hits) {
        std::string out = "{\"text\":" + ListFormat::JsonString(text) + ",\"pictures\":[";
        bool first = true;
        for (const CatalogueSearch::Hit& hit : hits) {
            out += first ? "" : ",";
            first = false;
            // Each hit names its catalogue, because one search can span many of them. Unlike in
            // list, keywords come without rating and label, so JsonArray is called directly.
            out += "{\"path\":" + ListFormat::JsonString(hit.path) +
                   ",\"description\":" + ListFormat::JsonString(hit.description) +
                   ",\"catalogue\":" + ListFormat::JsonString(hit.catalogueName) +
                   ",\"thumb100\":" + ListFormat::JsonString(hit.thumb100) +
                   ",\"keywords\":" + ListFormat::JsonArray(hit.keywords) + "}";
        }
        return out + "]}\n";
    }
};

} // namespace

std::unique_ptr<Command> MakeSearchCommand() {
    return std::make_unique<SearchCommand>();
}
