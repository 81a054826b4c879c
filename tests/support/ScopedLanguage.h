#pragma once

#include <functional>
#include <optional>
#include <string>

// Vel speaks the language for the scope's life, as it would with LANGUAGE set to it under the
// C.UTF-8 locale (no other locale need be installed); the environment and the language before are
// restored after. Each change calls the hook, which the GUI tests give Qt's translations.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const std::string& language, std::function<void()> changed = {});
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    std::optional<std::string> m_language;
    std::optional<std::string> m_all;
    std::function<void()> m_changed;
};
