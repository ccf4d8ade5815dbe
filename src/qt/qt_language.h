#pragma once
// The language of Qt's own texts: the buttons of message boxes ("确定", "是", "否"), the edit
// boxes' menus and the like. The program speaks Chinese, so Qt's Chinese translations are
// loaded whatever the system's locale; QELVORA_QT_LANGUAGE names another locale (such as
// "en", which keeps Qt's built-in English).

#include <QString>

class QCoreApplication;
class QTranslator;

namespace qelvora::qt {

inline constexpr char kQtLanguageVariable[] = "QELVORA_QT_LANGUAGE";
inline constexpr char kProgramLanguage[] = "zh_CN";

// The locale asked for: the variable's value if set and not empty, else kProgramLanguage.
QString QtLanguage();

// Installs Qt's own translations for QtLanguage() in application, from Qt's translations
// folder, and returns them (owned by application). nullptr when there are none for it
// (English needs none); Qt then speaks English.
QTranslator* InstallQtTranslations(QCoreApplication& application);

}  // namespace qelvora::qt
