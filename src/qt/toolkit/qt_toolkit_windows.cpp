// QtToolkit: the window registry, the windows' places, menus and focus.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <utility>

#include "qt/toolkit/qt_text.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/toolkit_window.h"
#include "qt/toolkit/work_sign.h"

namespace qelvora::qt {

// --- Windows ---

void QtToolkit::RegisterLayout(const std::string& window, WindowLayout layout) {
    // A later registration under the same name replaces the factory; LoadWindow calls it to build
    // the window's widget.
    Post([this, window, layout = std::move(layout)] { layouts_[window] = layout; });
}

void QtToolkit::SetMainWindow(const std::string& window) {
    Post([this, window] { mainWindow_ = window; });
}

QWidget* QtToolkit::Window(const std::string& window) const { return Loaded(window); }

// An unknown name, or a registered widget that has since been deleted, gives nullptr.
ToolkitWindow* QtToolkit::Loaded(const std::string& window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.data();
}

// An empty control name stands for the window itself; otherwise the child is looked up by object
// name and cached in found_ under the ControlRef.
QObject* QtToolkit::Find(const ControlRef& control) const {
    auto it = windows_.find(control.window);
    if (it == windows_.end() || it->second.isNull()) return nullptr;
    ToolkitWindow* window = it->second.data();
    if (control.control.empty()) return window;
    auto found = found_.find(control);
    if (found == found_.end()) found = found_.emplace(control, FoundControl{}).first;
    FoundControl& entry = found->second;
    // The child is searched again when the cached one was deleted, or when it was found in an
    // earlier widget of the same window name (after DestroyWindow and LoadWindow). A failed search
    // caches null, so it is retried on every call.
    if (entry.control.isNull() || entry.window.data() != window) {
        entry.window = window;
        entry.control = window->findChild<QObject*>(QString::fromStdString(control.control));
    }
    return entry.control.data();
}

void QtToolkit::LoadWindow(const std::string& window) {
    Post([this, window] {
        // A window already loaded is only shown and raised; its layout is not built a second time.
        if (QWidget* loaded = Window(window)) {
            loaded->show();
            loaded->raise();
            return;
        }
        auto layout = layouts_.find(window);
        if (layout == layouts_.end()) return;
        ToolkitWindow* widget = layout->second();
        widget->setObjectName(QString::fromStdString(window));
        // Registered before events are wired and Created is raised, so lookups by name made from
        // those handlers find the widget.
        windows_[window] = widget;
        WireEvents(window, widget);
        ApplyCellColourHook(window);
        // Centred on the primary screen's available area: for an area at (0, 0) of 1920x1040 and a
        // widget of 800x600, the widget moves to (560, 220).
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            widget->move(area.x() + (area.width() - widget->width()) / 2,
                         area.y() + (area.height() - widget->height()) / 2);
        }
        // A Created handler may delete the widget; the guard then turns null and Moved and show
        // are skipped.
        QPointer<ToolkitWindow> alive(widget);
        Raise(EventKind::Created, {window, ""});
        if (alive) Raise(EventKind::Moved, {window, ""});
        if (alive) alive->show();
    });
}

void QtToolkit::DestroyWindow(const std::string& window) {
    Post([this, window] {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        // Erased at once, so every lookup by name fails from now on, while deletion waits for the
        // event loop. leaving_ keeps a guard to each such widget and is pruned of deleted ones
        // first.
        QPointer<ToolkitWindow> widget = it->second;
        windows_.erase(it);
        if (widget) {
            widget->hide();
            widget->deleteLater();
            std::erase_if(leaving_, [](const QPointer<ToolkitWindow>& gone) { return !gone; });
            leaving_.push_back(widget);
        }
    });
}

void QtToolkit::BindHandler(const std::string& window, EventHandler* handler) {
    Post([this, window, handler] { handlers_[window] = handler; });
}

// x() and y() give the outer frame's position, the same one MoveFrameTo sets.
int QtToolkit::Left(const std::string& window) {
    return Ask(
        [this, window] {
            QWidget* widget = Window(window);
            return widget != nullptr ? widget->x() : 0;
        },
        0);
}

void QtToolkit::SetLeft(const std::string& window, int left) {
    Post([this, window, left] {
        // The current y is kept, so only the left edge moves.
        if (ToolkitWindow* widget = Loaded(window)) widget->MoveFrameTo({left, widget->y()});
    });
}

int QtToolkit::Top(const std::string& window) {
    return Ask(
        [this, window] {
            QWidget* widget = Window(window);
            return widget != nullptr ? widget->y() : 0;
        },
        0);
}

void QtToolkit::SetTop(const std::string& window, int top) {
    Post([this, window, top] {
        if (ToolkitWindow* widget = Loaded(window)) widget->MoveFrameTo({widget->x(), top});
    });
}

int QtToolkit::Width(const std::string& window) {
    return Ask(
        [this, window] {
            ToolkitWindow* widget = Loaded(window);
            if (widget == nullptr) return 0;
            // The outer width the window keeps, also while its frame is still being learnt.
            return widget->OuterSize().isValid() ? widget->OuterSize().width()
                                                 : widget->frameGeometry().width();
        },
        0);
}

void QtToolkit::BringToFront(const std::string& window) {
    Post([this, window] {
        QWidget* widget = Window(window);
        if (widget == nullptr) return;
        // Mapped again if minimised; the keyboard focus stays where the user has it.
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->show();
        widget->raise();
    });
}

// --- Menus, focus, the sign of work ---

void QtToolkit::ShowPopupMenu(const std::string& window, const std::string& menu) {
    Post([this, window, menu] {
        QWidget* widget = Window(window);
        if (widget == nullptr) return;
        if (auto* popup = widget->findChild<QMenu*>(QString::fromStdString(menu))) {
            // The menu is a child of the window found by object name; a missing one does nothing.
            // It opens 3 pixels right of and below the cursor.
            popup->popup(QCursor::pos() + QPoint(3, 3));
        }
    });
}

void QtToolkit::SetFocus(const ControlRef& control) {
    Post([this, control] {
        auto* widget = FindAs<QWidget>(control);
        if (widget == nullptr) return;
        // A top-level widget is activated first, since focus set in an inactive window only takes
        // effect when the window becomes active.
        if (widget->isWindow()) widget->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
    });
}

void QtToolkit::SetWorkSign(const std::string& window, const Text& text) {
    Post([this, window, text] {
        // The window's WorkSign is made on the first call.
        if (QWidget* widget = Window(window)) WorkSign::Of(widget)->Set(ToQString(text));
    });
}

void QtToolkit::ProcessPendingEvents() {
    // A worker has no events of its own to process.
    if (OnWindowThread()) QCoreApplication::processEvents();
}

}  // namespace qelvora::qt
