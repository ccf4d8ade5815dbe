// QtToolkit: the properties of windows and controls: texts, visibility, checks, colours and
// the embedded browser's address.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>

#include "qt/toolkit/browser_area.h"
#include "qt/toolkit/qt_text.h"
#include "qt/toolkit/qt_toolkit.h"

namespace qelvora::qt {
namespace {

// The property under which a control that shows pages keeps its address.
constexpr char kAddressProperty[] = "address";

// The status bar's own text: its first part without a name. A named part is a control of
// its own (the history's changes on the right).
QLabel* StatusPart(QStatusBar* statusBar) {
    // Only direct children are searched, so labels nested inside other parts are never taken. The
    // first unnamed label found is used.
    for (QLabel* part : statusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->objectName().isEmpty()) return part;
    }
    return nullptr;
}

}  // namespace

// --- Control properties ---

Text QtToolkit::GetText(const ControlRef& control) {
    // The text is chosen by the object's kind, tested in the order below. A kind not listed gives
    // empty text.
    return Ask(
        [this, control] {
            QObject* object = Find(control);
            QString text;
            if (object == nullptr) return Text{};
            if (control.control.empty()) {
                // An empty control name addresses the window itself, which is read as a QWidget
                // for its title.
                text = static_cast<QWidget*>(object)->windowTitle();
            } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
                text = edit->text();
            } else if (auto* label = qobject_cast<QLabel*>(object)) {
                text = label->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
                text = button->text();
            } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
                // An editable combo box reports its edit text, and any other reports the current
                // item's text.
                text = combo->currentText();
            } else if (auto* statusBar = qobject_cast<QStatusBar*>(object)) {
                QLabel* part = StatusPart(statusBar);
                // When the bar has no unnamed label, its temporary message is used.
                text = part != nullptr ? part->text() : statusBar->currentMessage();
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
                text = plain->toPlainText();
            } else if (auto* rich = qobject_cast<QTextEdit*>(object)) {
                // QTextBrowser derives from QTextEdit, so the embedded pages' text is read here
                // too.
                text = rich->toPlainText();
            } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
                text = group->title();
            }
            return ToText(text);
        },
        Text{});
}

void QtToolkit::SetText(const ControlRef& control, const Text& text) {
    Post([this, control, text] {
        QObject* object = Find(control);
        if (object == nullptr) return;
        const QString value = ToQString(text);
        if (control.control.empty()) {
            static_cast<QWidget*>(object)->setWindowTitle(value);
        } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
            edit->setText(value);
        } else if (auto* label = qobject_cast<QLabel*>(object)) {
            label->setText(value);
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            button->setText(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
            // A combo box that isn't editable ignores the text; its choice changes through
            // SetCurrentIndex.
            if (combo->isEditable()) combo->setEditText(value);
        } else if (auto* statusBar = qobject_cast<QStatusBar*>(object)) {
            if (QLabel* part = StatusPart(statusBar)) {
                part->setText(value);
            } else {
                // With no timeout the message stays until it is replaced or cleared.
                statusBar->showMessage(value);
            }
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
            plain->setPlainText(value);
        } else if (auto* rich = qobject_cast<QTextEdit*>(object)) {
            rich->setPlainText(value);
        } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
            group->setTitle(value);
        }
    });
}

bool QtToolkit::Visible(const ControlRef& control) {
    return Ask(
        [this, control] {
            // QAction is not a QWidget, so a menu entry is answered by its own visibility flag.
            if (auto* entry = FindAs<QAction>(control)) return entry->isVisible();
            auto* widget = FindAs<QWidget>(control);
            // isHidden is used rather than isVisible, so a control that was never hidden counts as
            // visible even while its window is closed.
            return widget != nullptr && !widget->isHidden();
        },
        false);
}

void QtToolkit::SetVisible(const ControlRef& control, bool visible) {
    Post([this, control, visible] {
        // Both casts are tried, and at most one can succeed, since an action is no widget.
        if (auto* entry = FindAs<QAction>(control)) entry->setVisible(visible);
        if (auto* widget = FindAs<QWidget>(control)) widget->setVisible(visible);
    });
}

bool QtToolkit::Checked(const ControlRef& checkBox) {
    return Ask(
        [this, checkBox] {
            if (auto* entry = FindAs<QAction>(checkBox)) return entry->isChecked();
            auto* button = FindAs<QAbstractButton>(checkBox);
            return button != nullptr && button->isChecked();
        },
        false);
}

void QtToolkit::SetChecked(const ControlRef& checkBox, bool checked) {
    Post([this, checkBox, checked] {
        if (auto* entry = FindAs<QAction>(checkBox)) {
            // The blocker stops triggered and toggled while it is in scope, so no MenuChosen or
            // Click event is raised for this write.
            const QSignalBlocker quiet(entry);
            entry->setChecked(checked);
            return;
        }
        auto* button = FindAs<QAbstractButton>(checkBox);
        if (button == nullptr) return;
        // The program's own write is no click of the user's.
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    });
}

Colour QtToolkit::TextColour(const ControlRef& list) {
    return Ask(
        [this, list] {
            auto* widget = FindAs<QWidget>(list);
            // The answer is the palette's Text role, or black when no widget is found.
            return widget != nullptr ? ToColour(widget->palette().color(QPalette::Text)) : kBlack;
        },
        kBlack);
}

void QtToolkit::SetTextColour(const ControlRef& list, Colour colour) {
    Post([this, list, colour] {
        auto* widget = FindAs<QWidget>(list);
        if (widget == nullptr) return;
        // The palette is copied, one role is changed and the palette is set back, so every other
        // role is kept.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Text, ToQColor(colour));
        widget->setPalette(palette);
    });
}

Colour QtToolkit::TextBackgroundColour(const ControlRef& list) {
    return Ask(
        [this, list] {
            auto* widget = FindAs<QWidget>(list);
            // The answer is the palette's Base role, the background behind text, or white when no
            // widget is found.
            return widget != nullptr ? ToColour(widget->palette().color(QPalette::Base)) : kWhite;
        },
        kWhite);
}

void QtToolkit::SetTextBackgroundColour(const ControlRef& list, Colour colour) {
    Post([this, list, colour] {
        auto* widget = FindAs<QWidget>(list);
        if (widget == nullptr) return;
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, ToQColor(colour));
        widget->setPalette(palette);
    });
}

std::string QtToolkit::Address(const ControlRef& browser) {
    return Ask(
        [this, browser] {
            QObject* object = Find(browser);
            // This reads the dynamic property that SetAddress writes. An object never given one
            // answers an empty string.
            return object != nullptr ? object->property(kAddressProperty).toString().toStdString()
                                     : std::string();
        },
        std::string());
}

void QtToolkit::SetAddress(const ControlRef& browser, const std::string& address) {
    Post([this, browser, address] {
        QObject* object = Find(browser);
        if (object == nullptr) return;
        const QString value = QString::fromStdString(address);
        // The property is stored on any object that is found, even one that shows no pages, so
        // Address reads back the value set.
        object->setProperty(kAddressProperty, value);
        if (auto* area = qobject_cast<BrowserArea*>(object)) {
            area->Show(value);
        } else if (auto* pages = qobject_cast<QTextBrowser*>(object)) {
            // fromUserInput turns a bare host or file path into a full URL.
            pages->setSource(QUrl::fromUserInput(value));
        }
    });
}

}  // namespace qelvora::qt
