#include "qt/page_view/page_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <initializer_list>

namespace qelvora::qt {
namespace {

// The first of the wanted families that is installed; else the family the system gives for
// the generic style (fontconfig's sans-serif or serif).
QString InstalledFamily(std::initializer_list<const char*> wanted, QFont::StyleHint generic) {
    for (const char* family : wanted) {
        QString name = QString::fromUtf8(family);
        if (QFontDatabase::hasFamily(name)) return name;
    }
    QFont font;
    font.setStyleHint(generic);
    font.setFamily(generic == QFont::Serif ? QStringLiteral("serif")
                                           : QStringLiteral("sans-serif"));
    return QFontInfo(font).family();
}

}  // namespace

PageFonts PageFontFamilies() {
    const QString sans = InstalledFamily(
        {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei", "Droid Sans Fallback"},
        QFont::SansSerif);
    const QString serif = InstalledFamily(
        {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN"}, QFont::Serif);
    return {sans, sans, serif};
}

}  // namespace qelvora::qt
