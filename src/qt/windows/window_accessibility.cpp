#include "qt/windows/window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QString>

#include "qt/toolkit/toolkit_window.h"

namespace qelvora::qt {
namespace {

// Asked once per class of the object's ancestry, most derived first, before Qt's own
// interfaces; nullptr leaves the object to them.
QAccessibleInterface* ProgramInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(ToolkitWindow::staticMetaObject.className())) {
        // Its name is its caption, unless it was given one of its own.
        auto* window = qobject_cast<ToolkitWindow*>(object);
        return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
    }
    // Reached only by frames no class of Qt's own or of the program's describes better.
    if (className == QLatin1String(QFrame::staticMetaObject.className())) {
        auto* frame = qobject_cast<QFrame*>(object);
        if (frame != nullptr && !frame->isWindow()) {
            return new QAccessibleWidget(frame, QAccessible::Grouping);
        }
    }
    return nullptr;
}

}  // namespace

void InstallWindowAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&ProgramInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace qelvora::qt
