/*
 * Installs Qt's own translation for the program's language, replacing the one an earlier call
 * installed; without a language or a loadable file, none remains.
 */
#include "app/QtTranslations.h"

#include "framework/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

void LoadQtTranslations() {
    static std::unique_ptr<QTranslator> loaded;
    if (loaded) {
        QCoreApplication::removeTranslator(loaded.get());
        loaded.reset();
    }
    const std::string& language = TranslationLanguage();
    if (language.empty())
        return;
    auto qtbase = std::make_unique<QTranslator>();
    // "qtbase_de_AT" falls back on "qtbase_de".
    if (qtbase->load(QString::fromStdString("qtbase_" + language),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // installTranslator takes no ownership, so the static pointer keeps the translator alive
        // while it is in use.
        QCoreApplication::installTranslator(qtbase.get());
        loaded = std::move(qtbase);
    }
}
