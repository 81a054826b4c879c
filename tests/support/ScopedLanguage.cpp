/*
 * Switches the process's translation by changing the environment and initialising it again, then
 * undoes both in the destructor.
 */
#include "support/ScopedLanguage.h"

#include "framework/Translation.h"

#include <cstdlib>

namespace {

// Copies the value, since a later setenv may invalidate getenv's pointer; nullopt keeps an unset
// variable apart from an empty one.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

ScopedLanguage::ScopedLanguage(const std::string& language, std::function<void()> changed)
    : m_language(Variable("LANGUAGE")), m_all(Variable("LC_ALL")), m_changed(std::move(changed)) {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LANGUAGE", language.c_str(), 1);
    InitTranslation();
    if (m_changed)
        m_changed();
}

ScopedLanguage::~ScopedLanguage() {
    Restore("LANGUAGE", m_language);
    Restore("LC_ALL", m_all);
    // Runs after both variables are back, and before the hook, which then sees the restored
    // language.
    InitTranslation();
    if (m_changed)
        m_changed();
}
