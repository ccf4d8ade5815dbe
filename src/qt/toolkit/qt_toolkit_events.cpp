// QtToolkit: the events the windows raise. Which kind of control raises which event, and by
// which of its signals, is one table; a loaded window's controls are wired through it.

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "qt/toolkit/board_tree.h"
#include "qt/toolkit/browser_area.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/report_list.h"
#include "qt/toolkit/toolkit_window.h"

namespace qelvora::qt {
namespace {

// Raises a row's event from the control it was wired to; the detail is what the event tells
// besides its kind (a page's address, a link), empty for most.
using RaiseEvent = std::function<void(std::string detail)>;
// Connects a control of the window to raise its row's event, if the control is of the row's
// kind; any other control is left alone.
using Wiring =
    std::function<void(ToolkitWindow& window, QObject& control, const RaiseEvent& raise)>;

template <typename Control>
using Only = bool (*)(const Control&);
template <typename Argument>
using Detail = std::string (*)(Argument);

// The control's signal raises the event; only: which controls of the kind (all when null).
template <typename Control, typename Sender, typename... Arguments>
Wiring Signal(void (Sender::*signal)(Arguments...), Only<Control> only = nullptr) {
    return [signal, only](ToolkitWindow& window, QObject& object, const RaiseEvent& raise) {
        auto* control = qobject_cast<Control*>(&object);
        if (control == nullptr || (only != nullptr && !only(*control))) return;
        QObject::connect(control, signal, &window, [raise] { raise({}); });
    };
}

// The control's signal raises the event, which tells what detail makes of its argument.
template <typename Control, typename Sender, typename Argument>
Wiring Signal(void (Sender::*signal)(Argument), Detail<Argument> detail) {
    return [signal, detail](ToolkitWindow& window, QObject& object, const RaiseEvent& raise) {
        auto* control = qobject_cast<Control*>(&object);
        if (control == nullptr) return;
        QObject::connect(control, signal, &window,
                         [raise, detail](Argument argument) { raise(detail(argument)); });
    };
}

// The control calls the one handler setHandler gives it, where another would emit a signal.
template <typename Control>
Wiring Handler(void (Control::*setHandler)(std::function<void()>)) {
    return [setHandler](ToolkitWindow&, QObject& object, const RaiseEvent& raise) {
        if (auto* control = qobject_cast<Control*>(&object)) {
            (control->*setHandler)([raise] { raise({}); });
        }
    };
}

// The control loses the keyboard focus; the window watches for it.
template <typename Control>
Wiring FocusLoss() {
    return [](ToolkitWindow& window, QObject& object, const RaiseEvent& raise) {
        if (auto* control = qobject_cast<Control*>(&object)) {
            window.WatchFocus(control, [raise] { raise({}); });
        }
    };
}

bool Checkable(const QAbstractButton& button) { return button.isCheckable(); }
bool NotCheckable(const QAbstractButton& button) { return !button.isCheckable(); }

// An entry of a menu: no separator, and no action that merely opens a menu bar's menu.
bool MenuEntry(const QAction& action) {
    if (action.isSeparator()) return false;
    const QList<QObject*> shownIn = action.associatedObjects();
    return std::any_of(shownIn.begin(), shownIn.end(),
                       [](QObject* place) { return qobject_cast<QMenu*>(place) != nullptr; });
}

std::string AddressDetail(const QString& address) { return address.toStdString(); }
std::string LinkDetail(const QUrl& link) { return link.toEncoded().toStdString(); }

struct ControlEvent {
    Wiring wiring;
    EventKind kind;
};

// Which kind of control raises which event, and by what.
// clang-format off
const ControlEvent kControlEvents[] = {
    {Signal<QTimer>(&QTimer::timeout),                                 EventKind::TimerTick},
    {Handler<BoardTree>(&BoardTree::SetDoubleClickHandler),            EventKind::DoubleClick},
    {Handler<ReportList>(&ReportList::SetDoubleClickHandler),          EventKind::DoubleClick},
    {Signal<ReportList>(&QWidget::customContextMenuRequested),         EventKind::RightClick},
    {Signal<BrowserArea>(&QWidget::customContextMenuRequested),        EventKind::RightClick},
    {Signal<BrowserArea>(&BrowserArea::pageShown, AddressDetail),      EventKind::PageShown},
    {Signal<BrowserArea>(&BrowserArea::linkChosen, LinkDetail),        EventKind::LinkChosen},
    // A check box is heard by its state, however the user changed it: the mouse, the space
    // bar or a screen reader's toggle action, which clicks nothing. The program's own
    // SetChecked raises nothing.
    {Signal<QAbstractButton>(&QAbstractButton::toggled, Checkable),    EventKind::Click},
    {Signal<QAbstractButton>(&QAbstractButton::clicked, NotCheckable), EventKind::Click},
    {Signal<QAction>(&QAction::triggered, MenuEntry),                  EventKind::MenuChosen},
    {FocusLoss<QLineEdit>(),                                           EventKind::FocusLost},
};
// clang-format on

// Objects without a name, or with one Qt gives its own parts (a menu bar's extension
// button), are parts of composite widgets, not controls of the window.
bool IsControl(const QObject& object) {
    const QString name = object.objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

}  // namespace

bool QtToolkit::Raise(EventKind kind, const ControlRef& source, std::string detail) {
    auto it = handlers_.find(source.window);
    if (it == handlers_.end() || it->second == nullptr) return true;
    return it->second->Handle(Event{kind, source, std::move(detail)});
}

bool QtToolkit::CloseRequested(const std::string& window) {
    if (ShuttingDown()) return true;
    if (!Raise(EventKind::CloseRequest, {window, ""})) return false;
    // exit(), not quit(): quit() would ask every window, this one included, to close again.
    if (window == mainWindow_) QCoreApplication::exit(0);
    return true;
}

void QtToolkit::WireEvents(const std::string& name, ToolkitWindow* window) {
    // The window's own events, then each control's as the table has them.
    window->SetMovedHandler([this, name] { Raise(EventKind::Moved, {name, ""}); });
    window->SetCloseHandler([this, name] { return CloseRequested(name); });
    for (QObject* control : window->findChildren<QObject*>()) {
        if (!IsControl(*control)) continue;
        const ControlRef source{name, control->objectName().toStdString()};
        for (const ControlEvent& row : kControlEvents) {
            row.wiring(*window, *control, [this, kind = row.kind, source](std::string detail) {
                Raise(kind, source, std::move(detail));
            });
        }
    }
}

}  // namespace qelvora::qt
