/*
 * Translates colour labels, star ratings and keywords between the forms files keep and the ones
 * used here. A keyword is a path of levels joined by kLevelSeparator; CleanKeyword brings text
 * into that form, and the functions that split, rename or drop keywords expect it. Lists built
 * through a set come back sorted and without duplicates, while InHeldOrder and Without follow the
 * order they are given. Nothing is kept between calls.
 */
#include "pictures/metadata/PictureTags.h"

#include "framework/Translation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>

namespace {

// The names files keep, in English; the GUI shows them translated.
constexpr std::array<std::pair<ColourLabel, const char*>, 5> kLabelNames = {{
    // TRANSLATORS: a colour label of a picture.
    {ColourLabel::Red, N_("Red")},
    {ColourLabel::Yellow, N_("Yellow")},
    {ColourLabel::Green, N_("Green")},
    {ColourLabel::Blue, N_("Blue")},
    {ColourLabel::Purple, N_("Purple")},
}};

// Folds only A to Z, so the result does not depend on the locale, and bytes of other UTF-8 letters
// must match exactly.
bool SameLetters(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

// The result is a view into `text` and lives no longer than it does.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Empty levels are visited too: "a//b" split at '/' gives "a", "" and "b", and an empty keyword
// gives one empty level. Callers that don't want them must skip them.
template <typename Visit> void ForEachLevel(std::string_view keyword, char separator, Visit visit) {
    // With `<=`, a separator at the very end still yields the empty level after it; past the last
    // level `start` is size + 1, which ends the loop.
    for (std::size_t start = 0; start <= keyword.size();) {
        const std::size_t end = std::min(keyword.find(separator, start), keyword.size());
        visit(keyword.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

// Gives the English name, untranslated, since it is meant for files; a label outside the table,
// such as None, gives an empty string.
std::string PictureTags::LabelName(ColourLabel label) {
    for (const auto& [value, name] : kLabelNames) {
        if (value == label)
            return name;
    }
    return {};
}

// An empty name or "none" is a known answer, no label; nullopt means a name that is not in the
// table, which a caller can tell apart.
std::optional<ColourLabel> PictureTags::LabelFromName(std::string_view name) {
    name = Trimmed(name);
    if (name.empty() || SameLetters(name, "none"))
        return ColourLabel::None;
    for (const auto& [value, labelName] : kLabelNames) {
        if (SameLetters(name, labelName))
            return value;
    }
    return std::nullopt;
}

std::optional<int> PictureTags::RatingFromText(std::string_view text) {
    text = Trimmed(text);
    // std::from_chars takes no leading plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "4 stars" is refused. "nan" and "inf" do parse, and a
    // NaN would slip through both range comparisons below.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    // Halves round away from zero, 3.5 to 4. The range is checked while the value is still a
    // double, because casting one too large for an int is undefined.
    const double rounded = std::round(value);
    if (rounded < kRejected || rounded > kMaxRating)
        return std::nullopt;
    return static_cast<int>(rounded);
}

int PictureTags::RatingFromPercent(int percent) {
    if (percent <= 0)
        return 0;
    if (percent < 13)
        return 1;
    // Integer division puts the steps midway between 0, 25, 50, 75 and 100: 13 to 37 give 2, 38 to
    // 62 give 3, 63 to 87 give 4, and 88 gives 5. The cap holds back percentages beyond the scale.
    return std::min(kMaxRating, 1 + (percent + 12) / 25);
}

std::string PictureTags::CleanKeyword(std::string_view text, char separator) {
    std::string clean;
    ForEachLevel(text, separator, [&](std::string_view level) {
        level = Trimmed(level);
        if (level.empty())
            return;
        // Joining only before a level that follows another leaves no separator at either end or
        // doubled where an empty level was dropped.
        if (!clean.empty())
            clean += kLevelSeparator;
        clean += level;
    });
    return clean;
}

// Paths go first, because a flat word is dropped when it is already a level of one: the path
// Places, Rome with the flat words "Rome" and "Sun" leaves the path and "Sun". The comparison is
// case-sensitive.
std::vector<std::string> PictureTags::MergeKeywords(const std::vector<std::string>& flat,
                                                    const std::vector<std::string>& hierarchical) {
    std::set<std::string> keywords;
    std::set<std::string, std::less<>> levels;
    for (const std::string& path : hierarchical) {
        std::string clean = CleanKeyword(path);
        if (clean.empty())
            continue;
        // Must come before the move below, since the levels are views into `clean`; the set stores
        // copies.
        ForEachLevel(clean, kLevelSeparator,
                     [&](std::string_view level) { levels.emplace(level); });
        keywords.insert(std::move(clean));
    }
    for (const std::string& word : flat) {
        std::string clean = CleanKeyword(word);
        if (!clean.empty() && !levels.contains(clean))
            keywords.insert(std::move(clean));
    }
    return {keywords.begin(), keywords.end()};
}

// Returns the wanted items, those already held first and in their held order, then the new ones:
// held c, a, b with wanted a, d, c gives c, a, d.
std::vector<std::string> PictureTags::InHeldOrder(const std::vector<std::string>& held,
                                                  const std::vector<std::string>& wanted) {
    const std::set<std::string, std::less<>> wantedSet(wanted.begin(), wanted.end());
    std::set<std::string, std::less<>> placed;
    std::vector<std::string> ordered;
    for (const std::vector<std::string>* list : {&held, &wanted})
        for (const std::string& item : *list) {
            // The insertion fails for an item already placed, which drops repeats within a list
            // and between the two.
            if (wantedSet.contains(item) && placed.insert(item).second)
                ordered.push_back(item);
        }
    return ordered;
}

std::vector<std::string> PictureTags::LevelWords(const std::vector<std::string>& keywords) {
    std::set<std::string, std::less<>> words;
    for (const std::string& keyword : keywords)
        ForEachLevel(keyword, kLevelSeparator, [&](std::string_view level) {
            if (!level.empty())
                words.emplace(level);
        });
    return {words.begin(), words.end()};
}

// Each separator ends one ancestor, so a path of levels a, b, c adds a, then a with b, then the
// whole path.
std::vector<std::string> PictureTags::WithAncestors(const std::vector<std::string>& keywords) {
    std::set<std::string> all;
    for (const std::string& keyword : keywords) {
        for (std::size_t end = keyword.find(kLevelSeparator); end != std::string::npos;
             end = keyword.find(kLevelSeparator, end + 1))
            all.insert(keyword.substr(0, end));
        all.insert(keyword);
    }
    return {all.begin(), all.end()};
}

// `name` replaces the whole ancestor path, not just its last level; what follows, from the
// separator on, is kept.
std::vector<std::string> PictureTags::Renamed(const std::vector<std::string>& keywords,
                                              const std::string& ancestor,
                                              const std::string& name) {
    std::vector<std::string> renamed;
    for (const std::string& keyword : keywords)
        renamed.push_back(IsUnder(keyword, ancestor) ? name + keyword.substr(ancestor.size())
                                                     : keyword);
    // A renamed keyword may now equal another one; merging leaves it once, and sorts the list.
    return MergeKeywords({}, renamed);
}

// The ancestor itself goes along with everything below it.
std::vector<std::string> PictureTags::Without(const std::vector<std::string>& keywords,
                                              const std::string& ancestor) {
    std::vector<std::string> kept;
    for (const std::string& keyword : keywords) {
        if (!IsUnder(keyword, ancestor))
            kept.push_back(keyword);
    }
    return kept;
}

bool PictureTags::IsUnder(std::string_view keyword, std::string_view ancestor) {
    // The separator test keeps "Romeo" from counting as under "Rome". Comparing sizes first means
    // the index is only used when a character follows the ancestor.
    return keyword.starts_with(ancestor) &&
           (keyword.size() == ancestor.size() || keyword[ancestor.size()] == kLevelSeparator);
}

std::string PictureTags::WithSeparator(std::string_view keyword, char separator) {
    std::string out(keyword);
    std::ranges::replace(out, kLevelSeparator, separator);
    return out;
}
