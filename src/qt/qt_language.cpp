/*
 * Picks the locale for Qt's own texts, the variable's non-empty value or else the program's
 * default, and installs Qt's matching qtbase translation into the application.
 */
#include "qt/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qelvora::qt {

QString QtLanguage() {
    const QString asked = qEnvironmentVariable(kQtLanguageVariable);
    return asked.isEmpty() ? QString::fromLatin1(kProgramLanguage) : asked;
}

// For zh_CN the loader looks in Qt's translations folder for qtbase_zh_CN.qm, then for shorter
// names such as qtbase_zh.qm.
QTranslator* InstallQtTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    // qtbase: the texts of the widgets the program uses (Debian's qt6-translations-l10n).
    if (!translator->load(QLocale(QtLanguage()), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace qelvora::qt
