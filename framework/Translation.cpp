#include "framework/Translation.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <libintl.h>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kDomain = "vel";
// Set once on the interface thread before any worker starts; read on every thread.
std::atomic<bool> g_translating{false};
std::string g_language;

// The locale of the messages as setlocale(LC_MESSAGES, "") would take it.
std::string_view MessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    }
    return "C";
}

bool IsCLocale(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// "en", "en_GB.UTF-8", "en@shaw": the catalogue's own language.
bool IsEnglish(std::string_view language) {
    return language.starts_with("en") &&
           (language.size() == 2 || language[2] == '_' || language[2] == '.' || language[2] == '@');
}

// Installed, PREFIX/bin/PROGRAM finds PREFIX/share/locale; a program of the build tree that has
// no such folder beside it finds the build tree's.
std::string LocaleDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = program.parent_path().parent_path() / "share/locale";
        if (std::filesystem::is_directory(beside, error))
            return beside.string();
    }
    return VEL_BUILD_LOCALEDIR;
}

} // namespace

void InitTranslation() {
    const std::string_view locale = MessagesLocale();
    // gettext reads LANGUAGE only where the locale is not plain C; C.UTF-8 is not.
    std::string_view language = locale;
    if (const char* list = std::getenv("LANGUAGE");
        list && *list && locale != "C" && locale != "POSIX")
        language = std::string_view(list).substr(0, std::string_view(list).find(':'));
    g_language.clear();
    if (IsCLocale(language) || IsEnglish(language) || !std::setlocale(LC_MESSAGES, "")) {
        g_translating = false;
        return;
    }
    g_language = language.substr(0, language.find_first_of(".@"));
    ::bindtextdomain(kDomain, LocaleDirectory().c_str());
    // The core's strings are UTF-8 whatever the locale's character set.
    ::bind_textdomain_codeset(kDomain, "UTF-8");
    g_translating = true;
}

const std::string& TranslationLanguage() {
    return g_language;
}

const char* Tr(const char* english) {
    return g_translating ? ::dgettext(kDomain, english) : english;
}

const char* TrN(const char* singular, const char* plural, unsigned long n) {
    if (g_translating)
        return ::dngettext(kDomain, singular, plural, n);
    return n == 1 ? singular : plural;
}

std::string FillPattern(std::string_view pattern, std::initializer_list<std::string_view> texts) {
    const std::vector<std::string_view> arguments(texts);
    std::string filled;
    filled.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < arguments.size()) {
                filled += arguments[index];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}
