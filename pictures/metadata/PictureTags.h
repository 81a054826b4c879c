#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The colour labels photo tools share, by the names Lightroom, darktable and digiKam give them.
enum class ColourLabel { None, Red, Yellow, Green, Blue, Purple };

// What a photographer sorts pictures by, as every photo tool keeps it in XMP: a rating of 0 to 5
// stars (0: none), a reject (rating -1, as Lightroom and darktable store it), one colour label and
// keywords, flat ("beach") or hierarchical, their levels joined by "|" ("Places|France|Paris").
struct PictureTags {
    static constexpr int kRejected = -1;
    static constexpr int kMaxRating = 5;
    static constexpr char kLevelSeparator = '|';

    int rating = 0;
    ColourLabel label = ColourLabel::None;
    // Sorted by their bytes, without duplicates.
    std::vector<std::string> keywords;

    bool IsEmpty() const { return rating == 0 && label == ColourLabel::None && keywords.empty(); }
    bool operator==(const PictureTags&) const = default;

    // "Red" ... "Purple"; empty for None.
    static std::string LabelName(ColourLabel label);
    // By name in any letter case, "none" and "" included; nullopt for any other text.
    static std::optional<ColourLabel> LabelFromName(std::string_view name);
    // A rating from the text XMP keeps it in ("3", "-1", "4.0"); nullopt for anything else,
    // and for a number outside -1 to 5.
    static std::optional<int> RatingFromText(std::string_view text);
    // The rating the percent of Windows' MicrosoftPhoto:Rating stands for (1, 25, 50, 75, 99).
    static int RatingFromPercent(int percent);

    // A keyword as the user or a file gave it, with the blanks around each level gone and empty
    // levels dropped, the levels split by `separator`; empty when nothing is left.
    static std::string CleanKeyword(std::string_view text, char separator = kLevelSeparator);
    // One set of the keywords of every schema: hierarchical paths as they are, and the flat
    // words that are no level of one of them (Lightroom writes every level's words flat beside
    // the path, and they are the same keyword). Sorted, without duplicates.
    static std::vector<std::string> MergeKeywords(const std::vector<std::string>& flat,
                                                  const std::vector<std::string>& hierarchical);
    // The wanted items in the order the held ones have them, then those not held in their own
    // order: a list another program ordered keeps its order through a change of some of it.
    static std::vector<std::string> InHeldOrder(const std::vector<std::string>& held,
                                                const std::vector<std::string>& wanted);
    // Every level's words of the keywords, once each, sorted: what dc:subject and IPTC hold.
    static std::vector<std::string> LevelWords(const std::vector<std::string>& keywords);
    // The keywords and every level above each ("Places", "Places|France" for
    // "Places|France|Paris"), sorted, without duplicates: a keyword tree's nodes.
    static std::vector<std::string> WithAncestors(const std::vector<std::string>& keywords);
    // The keywords with the ancestor and everything beneath it given the new name in its place
    // ("Places|Paris" renamed "Places|France|Paris" takes "Places|Paris|Louvre" with it), sorted
    // again without duplicates.
    static std::vector<std::string> Renamed(const std::vector<std::string>& keywords,
                                            const std::string& ancestor, const std::string& name);
    // The keywords without the ancestor and everything beneath it.
    static std::vector<std::string> Without(const std::vector<std::string>& keywords,
                                            const std::string& ancestor);
    // Whether the keyword is the ancestor or lies beneath it.
    static bool IsUnder(std::string_view keyword, std::string_view ancestor);
    // The keyword's levels joined by another separator (digiKam's TagsList takes "/").
    static std::string WithSeparator(std::string_view keyword, char separator);
};
