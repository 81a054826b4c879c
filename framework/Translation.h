#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Vel's words in the user's language, through GNU gettext as glibc has it: one catalogue ("vel")
// for every layer, the English text its key. The Qt layers reach it through QTr (views/QtText.h).

// Decides the language from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as gettext does, and for any
// but English binds the catalogue: the one beside the program (PREFIX/share/locale) or the build
// tree's. An English run reads no file. Called again, it decides again (the tests switch).
void InitTranslation();
// The language Vel speaks other than English ("de", "de_AT"), empty for English.
const std::string& TranslationLanguage();

// The text in the user's language; the English text itself when the catalogue has none.
__attribute__((format_arg(1))) const char* Tr(const char* english);
// A text that counts n of something, in the language's plural form for n.
__attribute__((format_arg(1))) __attribute__((format_arg(2))) const char*
TrN(const char* singular, const char* plural, unsigned long n);

// Marks a text in a table for the catalogue's template; whoever shows it passes it through Tr.
constexpr const char* N_(const char* english) {
    return english;
}

// The pattern with %1 ... %9 replaced by the texts, so a translation may put them in any order.
std::string FillPattern(std::string_view pattern, std::initializer_list<std::string_view> texts);

template <typename... Texts> std::string Fill(std::string_view pattern, const Texts&... texts) {
    return FillPattern(pattern, {std::string_view(texts)...});
}
