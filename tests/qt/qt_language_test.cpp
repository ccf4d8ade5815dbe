// Qt's own texts in the program's language: the buttons of message boxes in Chinese unless
// another language is asked for.
#include "qt/qt_language.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTranslator>
#include <cstdlib>
#include <map>

namespace qelvora::testing {
namespace {

// The texts of a box's buttons with Qt's translations for the language asked for (nullptr:
// none asked), and whether translations were installed (Qt has an empty English one too);
// they are taken away again after.
std::map<QMessageBox::StandardButton, QString> ButtonTexts(const char* language, bool* installed) {
    if (language != nullptr) {
        ::setenv(qt::kQtLanguageVariable, language, 1);
    } else {
        ::unsetenv(qt::kQtLanguageVariable);
    }
    QTranslator* translator = qt::InstallQtTranslations(*QCoreApplication::instance());
    ::unsetenv(qt::kQtLanguageVariable);
    *installed = translator != nullptr;
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No);
    std::map<QMessageBox::StandardButton, QString> texts;
    for (QMessageBox::StandardButton button :
         {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
        texts[button] = box.button(button)->text();
    }
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    return texts;
}

TEST(QtLanguageTest, BoxButtonsSpeakChineseUnlessAnotherLanguageIsAsked) {
    struct Case {
        const char* language;
        bool chinese;  // Qt's Chinese translations must have been found
        const char* ok;
        const char* yes;  // without the mnemonic's letter
        const char* no;
    };
    const Case cases[] = {
        {nullptr, true, "确定", "是", "否"},
        {"", true, "确定", "是", "否"},
        {"zh_CN", true, "确定", "是", "否"},
        {"en", false, "OK", "&Yes", "&No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language == nullptr ? "(not set)" : c.language);
        bool installed = false;
        const auto texts = ButtonTexts(c.language, &installed);
        if (c.chinese) {
            EXPECT_TRUE(installed) << "qtbase_zh_CN (qt6-translations-l10n) missing";
        }
        EXPECT_EQ(texts.at(QMessageBox::Ok), QString::fromUtf8(c.ok));
        EXPECT_TRUE(texts.at(QMessageBox::Yes).startsWith(QString::fromUtf8(c.yes)))
            << texts.at(QMessageBox::Yes).toStdString();
        EXPECT_TRUE(texts.at(QMessageBox::No).startsWith(QString::fromUtf8(c.no)))
            << texts.at(QMessageBox::No).toStdString();
    }
}

}  // namespace
}  // namespace qelvora::testing
