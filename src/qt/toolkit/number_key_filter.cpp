/*
 * Keeps edit-box input to digits and the minus sign: key presses carrying any other printable
 * character are swallowed, and input-method commits have such characters stripped before the
 * widget sees them.
 */
#include "qt/toolkit/number_key_filter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace qelvora::qt {

NumberKeyFilter::NumberKeyFilter(QObject* parent) : QObject(parent) {}

bool NumberKeyFilter::Allowed(QChar character) {
    return (character >= u'0' && character <= u'9') || character == u'-';
}

bool NumberKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Chords with Control, Alt or Meta pass unchecked, whatever text they carry.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            return false;
        }
        const QString typed = key->text();
        for (QChar character : typed) {
            // Returning true swallows the whole press; non-printable text, such as a backspace's
            // control character, never blocks it.
            if (character.isPrint() && !Allowed(character)) return true;
        }
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        // Characters composed by an input method arrive here rather than as key presses.
        auto* input = static_cast<QInputMethodEvent*>(event);
        QString kept;
        for (QChar character : input->commitString()) {
            if (Allowed(character)) kept.append(character);
        }
        // Only a changed commit is rewritten, keeping the replacement range as the event gave it.
        if (kept != input->commitString()) {
            input->setCommitString(kept, input->replacementStart(), input->replacementLength());
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qelvora::qt
