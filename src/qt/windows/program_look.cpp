#include "qt/windows/program_look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace qelvora::qt {

void ApplyProgramLook(QApplication& application) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
    }
    // The monospaced CJK face gives a blank half the width of a Chinese character, as the
    // classic Chinese system font does: the labels' runs of blanks then leave exactly the
    // room the edit boxes sitting on them need.
    QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    application.setFont(font);
}

}  // namespace qelvora::qt
