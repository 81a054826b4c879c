/*
 * Carries out rate, label and tag with one class that differs only in its texts and its parser.
 * The parser turns the arguments after the path into a TagChange, a function from old tags to new
 * ones; Run then opens the picture's catalogue, applies that function through TagPictures and
 * saves. Parsing comes before opening, so a bad argument touches no catalogue.
 */
#include "catalogue/text/Utf8Text.h"
#include "cli/CatalogueSession.h"
#include "cli/Command.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace {

// What a tag command makes of its arguments: the change for the picture, nullopt when they do not
// fit (the user was told).
using TagChange = std::function<PictureTags(PictureTags)>;
using ChangeParser = std::function<std::optional<TagChange>(const std::vector<std::string>&)>;

// rate, label and tag: one picture's tags changed and its catalogue saved, as the list's keys
// change them.
class TagCommand : public Command {
public:
    // The strings are taken by value and moved into the members. editName is not shown by the
    // command itself: it is handed to TagPictures with the change.
    TagCommand(std::string name, std::string synopsis, std::string summary, std::string example,
               std::string editName, ChangeParser parse)
        : m_name(std::move(name)), m_synopsis(std::move(synopsis)), m_summary(std::move(summary)),
          m_example(std::move(example)), m_editName(std::move(editName)),
          m_parse(std::move(parse)) {}

    std::string Name() const override { return m_name; }
    std::string Synopsis() const override { return m_synopsis; }
    std::string Summary() const override { return m_summary; }
    std::string Example() const override { return m_example; }

    int Run(const CommandArguments& parsed) override {
        const std::vector<std::string>& arguments = parsed.Positional();
        // The path and at least one more argument are needed; how many more are allowed is left to
        // each parser.
        if (arguments.size() < 2)
            return kExitUsage;
        const std::optional<TagChange> change =
            m_parse(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        // No message is needed here, since the parser has already shown one.
        if (!change)
            return kExitUsage;
        CatalogueSession session({});
        CPicture* picture = session.OpenPicture(arguments[0]);
        if (!picture)
            return kExitFailed;
        CVelDoc* document = session.Document();
        // TagPictures works on slots, so the picture is first looked up in the document. When it
        // returns 0 the command ends as a success without saving, and the catalogue file is left
        // as it is.
        if (document->TagPictures({document->FindSlot(picture)}, *change, m_editName) == 0)
            return kExitOk;
        return session.Save() ? kExitOk : kExitFailed;
    }

private:
    std::string m_name;
    std::string m_synopsis;
    std::string m_summary;
    std::string m_example;
    std::string m_editName;
    ChangeParser m_parse;
};

// Takes exactly one argument and refuses a point, so 3.0 is turned down just as 3.5 is. The check
// sits here because the rating is parsed by a function shared with other callers.
std::optional<TagChange> ParseRating(const std::vector<std::string>& arguments) {
    const std::optional<int> rating =
        arguments.size() == 1 && arguments[0].find('.') == std::string::npos
            ? PictureTags::RatingFromText(arguments[0])
            : std::nullopt;
    if (!rating) {
        ShowPrompt(Tr("A rating is a whole number from -1 (rejected) to 5."));
        return std::nullopt;
    }
    // The value is captured by copy, because the function is called after this parser and its
    // locals are gone. The tags come in and go out by value, so label and keywords pass through
    // unchanged.
    return [value = *rating](PictureTags tags) {
        tags.rating = value;
        return tags;
    };
}

std::optional<TagChange> ParseLabel(const std::vector<std::string>& arguments) {
    // An absent, extra or empty argument is refused before LabelFromName is asked. A label to
    // clear has to be named in full, as none, so an empty shell variable can't wipe one by
    // accident.
    const std::optional<ColourLabel> label = arguments.size() == 1 && !arguments[0].empty()
                                                 ? PictureTags::LabelFromName(arguments[0])
                                                 : std::nullopt;
    if (!label) {
        ShowPrompt(Tr("A label is one of red, yellow, green, blue, purple and none."));
        return std::nullopt;
    }
    return [value = *label](PictureTags tags) {
        tags.label = value;
        return tags;
    };
}

// Accepts any mix of + and - arguments and sorts them into two collections; one bad argument
// refuses the whole command, so no half of the change is applied.
std::optional<TagChange> ParseKeywords(const std::vector<std::string>& arguments) {
    std::vector<std::string> added;
    std::set<std::string> removed;
    for (const std::string& argument : arguments) {
        const char sign = argument.empty() ? '\0' : argument[0];
        // The keyword is cleaned before it is stored, so that a removal is compared in the same
        // form as an addition. A sign with nothing usable after it is refused below.
        const std::string keyword =
            PictureTags::CleanKeyword(Utf8Text::ToXmlText(std::string_view(argument).substr(1)));
        if ((sign != '+' && sign != '-') || keyword.empty()) {
            ShowPrompt(
                Fill(Tr("Each keyword is given as +KEYWORD or -KEYWORD (levels joined by |): %1"),
                     argument));
            return std::nullopt;
        }
        if (sign == '+')
            added.push_back(keyword);
        else
            removed.insert(keyword);
    }
    return [added, removed](PictureTags tags) {
        // Removal compares whole keywords, so -Places does not touch Places|France. It runs before
        // the additions, so a keyword given with both signs ends up on the picture, whatever the
        // order of the arguments.
        std::erase_if(tags.keywords,
                      [&](const std::string& keyword) { return removed.contains(keyword); });
        std::vector<std::string> all = tags.keywords;
        all.insert(all.end(), added.begin(), added.end());
        tags.keywords = PictureTags::MergeKeywords({}, all);
        return tags;
    };
}

} // namespace

// The three factories below pair a name and its help texts with a parser; a new tag command needs
// only another parser and another such pair.
std::unique_ptr<Command> MakeRateCommand() {
    return std::make_unique<TagCommand>(
        "rate", "IMAGEPATH N",
        Tr("Gives the picture a rating of N stars, 1 to 5; 0 takes its rating away and -1 rejects "
           "it. Saves the catalogue of its directory."),
        "velcat rate ~/Pictures/2024-summer/beach.jpg 4", "Rating", ParseRating);
}

std::unique_ptr<Command> MakeLabelCommand() {
    return std::make_unique<TagCommand>("label", "IMAGEPATH red|yellow|green|blue|purple|none",
                                        Tr("Gives the picture that colour label (none takes it "
                                           "away) and saves the catalogue of its "
                                           "directory."),
                                        "velcat label ~/Pictures/2024-summer/beach.jpg green",
                                        "Label", ParseLabel);
}

std::unique_ptr<Command> MakeTagCommand() {
    return std::make_unique<TagCommand>(
        "tag", "IMAGEPATH +KEYWORD... -KEYWORD...",
        Tr("Gives the picture each +KEYWORD and takes each -KEYWORD away (a hierarchy's levels "
           "joined by |, as Places|France|Paris; taking a keyword away leaves those beneath it), "
           "then saves the catalogue of its directory."),
        "velcat tag ~/Pictures/2024-summer/beach.jpg +beach '+Places|France|Nice' -todo",
        "Keywords", ParseKeywords);
}
