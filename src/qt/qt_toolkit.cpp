/*
 * Drives Qt windows for code that names windows and controls by string and may run on any thread.
 * The thread that constructs the toolkit is the window thread. From any other thread, Post queues
 * a change to the dispatcher object made there and returns at once, while Ask and Call queue a
 * task and block until it has run or shutdown releases them. One mutex_ guards the shutdown flag,
 * the pending-call states, the worker registry, the message box records and answers, and the
 * random generator; answered_ wakes every kind of waiter. Windows, layouts, handlers and the
 * control cache are touched only on the window thread and take no lock. Windows are made from
 * registered layouts by LoadWindow, and their named controls are wired to raise events to the
 * handler bound for that window.
 */
#include "qt/qt_toolkit.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <cerrno>
#include <cstdlib>

#include "qt/browser_area.h"
#include "qt/cell_colour_delegate.h"
#include "qt/qt_text.h"
#include "qt/report_list.h"
#include "qt/toolkit_window.h"

namespace qelvora::qt {
namespace {

// The property under which a control that shows pages keeps its address.
constexpr char kAddressProperty[] = "address";

// XORs the steady and system clock tick counts, so two runs started moments apart still get
// different seeds.
std::uint64_t ClockSeed() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now);
}

// Counts down through a pre-order walk. For a root A with children A1 and A2 followed by a root B,
// index 0 is A, 1 is A1, 2 is A2 and 3 is B; 4 and above give nullptr.
QTreeWidgetItem* TreeItemAt(QTreeWidget* tree, int index) {
    if (tree == nullptr || index < 0) return nullptr;
    // Pre-order over every item, expanded or not: the numbering of the catalogue.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        // Post-decrement: the item is compared against the index before it is lowered, so index 0
        // returns the first item.
        if (index-- == 0) return *it;
    }
    return nullptr;
}

// The inverse of TreeItemAt, using the same pre-order walk so that an index read here selects the
// same item there. Gives -1 for an item not in the tree.
int TreeIndexOf(QTreeWidget* tree, const QTreeWidgetItem* item) {
    if (tree == nullptr || item == nullptr) return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++index) {
        if (*it == item) return index;
    }
    return -1;
}

// Returns a QLabel that is a direct child of the bar, where the layout put one, to hold the bar's
// lasting text. Callers fall back to the bar's transient message when there is none.
QLabel* StatusPart(QStatusBar* statusBar) {
    return statusBar->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

// The low four bits of flags choose the button set. Any value not listed, 0 included, gives a lone
// OK: flags 0x21, for one, keeps 1 and gets OK and Cancel.
QMessageBox::StandardButtons ButtonsOf(int flags) {
    switch (flags & 0x0F) {
        case 1:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case 2:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case 3:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case msgbox::kYesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case 5:
            return QMessageBox::Retry | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

// Bits 4 to 7 of flags choose the icon, independently of the buttons. An unlisted value shows no
// icon.
QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
        case msgbox::kIconError:
            return QMessageBox::Critical;
        case msgbox::kIconQuestion:
            return QMessageBox::Question;
        case msgbox::kIconWarning:
            return QMessageBox::Warning;
        case msgbox::kIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A box closed without a button (its close button, or taken down with its owner) answers as
// Win32 answers such a close: Cancel where there is one, OK for a lone OK button, else No.
int ResultOf(QMessageBox* box) {
    // clickedButton() is null when the box was closed without a button. That case falls through to
    // the rule below the switch.
    const QMessageBox::StandardButton button = box->clickedButton() != nullptr
                                                   ? box->standardButton(box->clickedButton())
                                                   : QMessageBox::NoButton;
    switch (button) {
        case QMessageBox::Ok:
            return msgbox::kResultOk;
        case QMessageBox::Cancel:
            return msgbox::kResultCancel;
        case QMessageBox::Abort:
            return msgbox::kResultAbort;
        case QMessageBox::Retry:
            return msgbox::kResultRetry;
        case QMessageBox::Ignore:
            return msgbox::kResultIgnore;
        case QMessageBox::Yes:
            return msgbox::kResultYes;
        case QMessageBox::No:
            return msgbox::kResultNo;
        default:
            break;
    }
    // A Yes/No/Cancel box closed this way answers Cancel, and a Yes/No box answers No.
    const QMessageBox::StandardButtons buttons = box->standardButtons();
    if (buttons & QMessageBox::Cancel) return msgbox::kResultCancel;
    if (buttons & QMessageBox::No) return msgbox::kResultNo;
    return msgbox::kResultOk;
}

}  // namespace

// The state of one marshalled call, shared through a shared_ptr by the waiting caller and the
// queued lambda, so either may outlive the other. It is read and written only under mutex_:
// started once the task begins, done once it has returned, and abandoned once the caller has given
// up before it began.
struct QtToolkit::PendingCall {
    bool started = false;
    bool done = false;
    bool abandoned = false;
};

// One thread from StartThread. It is held by unique_ptr in threads_, so its address stays fixed
// for the thread's own lambda, which sets finished through it.
struct QtToolkit::WorkerThread {
    std::jthread thread;
    bool finished = false;  // guarded by the toolkit's mutex_
};

// The dispatcher QObject is made on this thread and so belongs to it. Lambdas queued to it
// therefore run in this thread's event loop, which is what makes this the window thread.
QtToolkit::QtToolkit()
    : windowThread_(std::this_thread::get_id()),
      dispatcher_(std::make_unique<QObject>()),
      random_(static_cast<std::mt19937::result_type>(ClockSeed())) {}

QtToolkit::~QtToolkit() {
    Shutdown();
    // An entry whose window has already been destroyed yields null here, and deleting null does
    // nothing.
    for (auto& [name, window] : windows_) delete window.data();
    windows_.clear();
    std::lock_guard lock(mutex_);
    // Threads that outlived the bounded wait: joining here could hang the program's end.
    for (auto& worker : threads_) {
        // Finished threads were already reaped by Shutdown, so only those still running remain
        // here.
        if (worker->thread.joinable()) worker->thread.detach();
    }
}

// --- Threads and marshalling ---

bool QtToolkit::OnWindowThread() const { return std::this_thread::get_id() == windowThread_; }

// Takes the lock so the read pairs with the write in Shutdown.
bool QtToolkit::ShuttingDown() const {
    std::lock_guard lock(mutex_);
    return shuttingDown_;
}

bool QtToolkit::Call(std::function<void()> task) {
    // Run inline: waiting here would deadlock, because the queued lambda could only run on this
    // same, blocked thread.
    if (OnWindowThread()) {
        task();
        return true;
    }
    auto call = std::make_shared<PendingCall>();
    {
        std::lock_guard lock(mutex_);
        // A call refused here never reaches the window thread. Shutdown starting after this check
        // is caught by the wait below.
        if (shuttingDown_) return false;
    }
    QMetaObject::invokeMethod(
        dispatcher_.get(),
        [this, call, task = std::move(task)] {
            {
                std::lock_guard lock(mutex_);
                // The caller gave up at shutdown; whatever task refers to may be gone.
                if (call->abandoned) return;
                call->started = true;
            }
            task();
            {
                std::lock_guard lock(mutex_);
                call->done = true;
            }
            // Notified after the lock is released. The waiter re-checks its predicate under the
            // lock in any case.
            answered_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    // A task already running on the window thread is let finish: it holds the caller's data.
    answered_.wait(lock, [&] { return call->done || (shuttingDown_ && !call->started); });
    if (call->done) return true;
    // The lock is still held from the wait, so the lambda's check sees the flag if it has not yet
    // run.
    call->abandoned = true;
    return false;
}

// Returns a value read on the window thread. From a worker, the read goes through Call into a
// shared_ptr the lambda keeps alive. If Call refuses at shutdown, the fallback is returned, so
// Left from a worker then gives 0.
template <typename Result, typename Read>
Result QtToolkit::Ask(Read read, Result fallback) {
    if (OnWindowThread()) return read();
    auto answer = std::make_shared<Result>(fallback);
    if (!Call([answer, read = std::move(read)] { *answer = read(); })) return fallback;
    return *answer;
}

// Fire and forget. On the window thread the change is made at once. From a worker it is queued,
// and it is dropped if shutdown has begun either when posted or when it comes to run. Queued
// events to one object arrive in the order posted, so a worker's Post followed by its own Ask sees
// the change.
void QtToolkit::Post(std::function<void()> write) {
    if (OnWindowThread()) {
        write();
        return;
    }
    if (ShuttingDown()) return;
    QMetaObject::invokeMethod(
        dispatcher_.get(),
        [this, write = std::move(write)] {
            if (!ShuttingDown()) write();
        },
        Qt::QueuedConnection);
}

// Blocks like Call but discards its result, so work refused at shutdown is skipped without notice.
void QtToolkit::RunOnWindowThread(const std::function<void()>& work) { Call(work); }

// mutex_ is held while the thread is launched. The thread's closing block locks it too, so it
// cannot mark itself finished before it is in threads_. A null routine is refused.
bool QtToolkit::StartThread(std::function<void(std::stop_token)> routine) {
    std::lock_guard lock(mutex_);
    if (shuttingDown_ || !routine) return false;
    ReapFinishedThreads();
    auto worker = std::make_unique<WorkerThread>();
    WorkerThread* self = worker.get();
    try {
        worker->thread =
            std::jthread([this, self, routine = std::move(routine)](std::stop_token stop) {
                routine(stop);
                {
                    std::lock_guard ended(mutex_);
                    self->finished = true;
                }
                answered_.notify_all();
            });
    } catch (const std::system_error&) {
        // The thread could not be started: the worker is destroyed here and nothing is registered.
        return false;
    }
    threads_.push_back(std::move(worker));
    return true;
}

// The caller must hold mutex_, as StartThread and Shutdown do. finished is set only at the end of
// the thread's lambda, so join waits at most for that lambda to return.
void QtToolkit::ReapFinishedThreads() {
    // A finished thread joins at once; the timer starts one per refresh, so the registry
    // would otherwise grow for the whole run.
    std::erase_if(threads_, [](const std::unique_ptr<WorkerThread>& worker) {
        if (!worker->finished) return false;
        worker->thread.join();
        return true;
    });
}

int QtToolkit::RunningThreads() const {
    std::lock_guard lock(mutex_);
    int running = 0;
    // Threads that have finished but are not yet reaped are not counted as running.
    for (const auto& worker : threads_) running += worker->finished ? 0 : 1;
    return running;
}

// Sets the flag, asks every worker to stop, releases waiting callers, and on the window thread
// drops the handlers and closes worker message boxes. It then waits up to timeout for every worker
// to finish. It returns false if any worker was still running; such workers stay registered for
// the destructor to detach.
bool QtToolkit::Shutdown(std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
        for (auto& worker : threads_) worker->thread.request_stop();
    }
    // Wakes Call waiters whose task has not started and worker message box waiters, whose
    // predicates now see shuttingDown_.
    answered_.notify_all();

    if (OnWindowThread()) {
        // The handlers may go away once the loop has ended; taking the windows down must
        // not reach them.
        handlers_.clear();
        // Boxes that workers asked for; their workers were released above.
        for (QPointer<QMessageBox>& box : workerBoxes_) {
            // Closing finishes the box, which answers its worker if it was still waiting;
            // WA_DeleteOnClose then deletes the box.
            if (box) box->close();
        }
        workerBoxes_.clear();
    }

    std::unique_lock lock(mutex_);
    // The predicate is checked under mutex_ and checked again at each notify from a thread that
    // finishes.
    const bool allEnded = answered_.wait_for(lock, timeout, [&] {
        for (const auto& worker : threads_) {
            if (!worker->finished) return false;
        }
        return true;
    });
    ReapFinishedThreads();
    return allEnded;
}

// --- Windows and events ---

void QtToolkit::RegisterLayout(const std::string& window, WindowLayout layout) {
    // layout is the factory LoadWindow calls to build the window. The same name registered again
    // replaces the factory for later loads.
    Post([this, window, layout = std::move(layout)] { layouts_[window] = layout; });
}

void QtToolkit::SetMainWindow(const std::string& window) {
    // Closing this window ends the event loop; see the close handler in WireEvents.
    Post([this, window] { mainWindow_ = window; });
}

QWidget* QtToolkit::Window(const std::string& window) const { return Loaded(window); }

// Window-thread only. Gives null for a name never loaded or already destroyed.
ToolkitWindow* QtToolkit::Loaded(const std::string& window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.data();
}

QObject* QtToolkit::Find(const ControlRef& control) const {
    auto it = windows_.find(control.window);
    if (it == windows_.end() || it->second.isNull()) return nullptr;
    ToolkitWindow* window = it->second.data();
    // An empty control name refers to the window itself.
    if (control.control.empty()) return window;
    auto found = found_.find(control);
    // found_ caches lookups per reference. The cached control is searched for again when it has
    // been destroyed or when the window is a different object, as after a destroy and reload. A
    // name that matches nothing caches null and is searched for on every call.
    if (found == found_.end()) found = found_.emplace(control, FoundControl{}).first;
    FoundControl& entry = found->second;
    if (entry.control.isNull() || entry.window.data() != window) {
        entry.window = window;
        // findChild searches all descendants, not only direct children, and returns one object
        // with that name.
        entry.control = window->findChild<QObject*>(QString::fromStdString(control.control));
    }
    return entry.control.data();
}

template <typename Widget>
Widget* QtToolkit::FindAs(const ControlRef& control) const {
    return qobject_cast<Widget*>(Find(control));
}

bool QtToolkit::Raise(EventKind kind, const ControlRef& source) {
    auto it = handlers_.find(source.window);
    // With no handler bound the event is accepted, so a close request is allowed.
    if (it == handlers_.end() || it->second == nullptr) return true;
    return it->second->Handle(Event{kind, source});
}

void QtToolkit::WireEvents(const std::string& name, ToolkitWindow* window) {
    // Each event's source carries the window's name and the control's objectName.
    auto ref = [name](const QObject* object) {
        return ControlRef{name, object->objectName().toStdString()};
    };
    window->SetMovedHandler([this, name] { Raise(EventKind::Moved, {name, ""}); });
    window->SetCloseHandler([this, name] {
        // During shutdown the handlers are gone, so a close is accepted without asking.
        if (ShuttingDown()) return true;
        if (!Raise(EventKind::CloseRequest, {name, ""})) return false;
        // exit(), not quit(): quit() would ask every window, this one included, to close
        // again.
        if (name == mainWindow_) QCoreApplication::exit(0);
        return true;
    });
    // Using the window as the connection context disconnects these lambdas when the window is
    // destroyed, so they never run for a deleted window.
    QObject* context = window;
    // Widgets without a name, or with one Qt gives its own parts (a menu bar's extension
    // button), are parts of composite widgets, not controls of the window.
    auto named = [](const QObject* object) {
        const QString name = object->objectName();
        return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
    };
    for (QTimer* timer : window->findChildren<QTimer*>()) {
        if (!named(timer)) continue;
        QObject::connect(timer, &QTimer::timeout, context,
                         [this, source = ref(timer)] { Raise(EventKind::TimerTick, source); });
    }
    for (QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
        if (!named(tree)) continue;
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, context,
                         [this, source = ref(tree)] { Raise(EventKind::DoubleClick, source); });
    }
    for (ReportList* list : window->findChildren<ReportList*>()) {
        if (!named(list)) continue;
        const ControlRef source = ref(list);
        // The list reports double clicks through its own handler, not through a Qt signal.
        list->SetDoubleClickHandler([this, source] { Raise(EventKind::DoubleClick, source); });
        QObject::connect(list, &QWidget::customContextMenuRequested, context,
                         [this, source] { Raise(EventKind::RightClick, source); });
    }
    for (BrowserArea* browser : window->findChildren<BrowserArea*>()) {
        if (!named(browser)) continue;
        QObject::connect(browser, &QWidget::customContextMenuRequested, context,
                         [this, source = ref(browser)] { Raise(EventKind::RightClick, source); });
    }
    // QAbstractButton covers push buttons, check boxes and radio buttons, so each of them raises
    // Click.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!named(button)) continue;
        QObject::connect(button, &QAbstractButton::clicked, context,
                         [this, source = ref(button)] { Raise(EventKind::Click, source); });
    }
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // Only named edits are watched, but the handler below reports whichever watched edit lost
        // focus.
        if (named(edit)) window->WatchFocus(edit);
    }
    window->SetFocusLostHandler(
        [this, ref](const QObject* edit) { Raise(EventKind::FocusLost, ref(edit)); });
    // Actions are found through every menu under the window, separators excluded.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !named(action)) continue;
            QObject::connect(action, &QAction::triggered, context, [this, source = ref(action)] {
                Raise(EventKind::MenuChosen, source);
            });
        }
    }
}

void QtToolkit::LoadWindow(const std::string& window) {
    Post([this, window] {
        // Loading an open window only shows and raises it; Created is not raised again.
        if (QWidget* loaded = Window(window)) {
            loaded->show();
            loaded->raise();
            return;
        }
        auto layout = layouts_.find(window);
        // A name without a registered layout is ignored.
        if (layout == layouts_.end()) return;
        ToolkitWindow* widget = layout->second();
        widget->setObjectName(QString::fromStdString(window));
        // The window is registered before its handlers run, so Find already reaches it and its
        // controls during Created.
        windows_[window] = widget;
        WireEvents(window, widget);
        ApplyCellColourHook(window);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centred in the primary screen's available area. An area of 1920×1040 at the origin
            // and an 800×600 window give a position of (560, 220).
            const QRect area = screen->availableGeometry();
            widget->move(area.x() + (area.width() - widget->width()) / 2,
                         area.y() + (area.height() - widget->height()) / 2);
        }
        // A Created handler may take the window down. The guarded pointer keeps Moved and show()
        // from reaching a deleted window.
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
        // The entry is erased first, so later lookups miss the window at once. deleteLater defers
        // the deletion, which may be needed because this can run from inside one of the window's
        // own signal handlers.
        QPointer<ToolkitWindow> widget = it->second;
        windows_.erase(it);
        if (widget) {
            widget->hide();
            widget->deleteLater();
        }
    });
}

void QtToolkit::BindHandler(const std::string& window, EventHandler* handler) {
    // The handler is stored, not owned. Shutdown clears all of them.
    Post([this, window, handler] { handlers_[window] = handler; });
}

// Position of the window's frame on screen; 0 for a window that is not loaded.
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
        // MoveFrameTo keeps the other coordinate, so setting Left leaves Top where it was.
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
            QWidget* widget = Window(window);
            // frameGeometry() includes the window frame, so this is the outer width, not the
            // client width.
            return widget != nullptr ? widget->frameGeometry().width() : 0;
        },
        0);
}

// --- Control properties ---

Text QtToolkit::GetText(const ControlRef& control) {
    // Chooses a property by widget class. The window's title is used for an empty control name; a
    // status bar gives its label part or else its transient message; a combo gives its current
    // text; a control of any other class gives empty text.
    return Ask(
        [this, control] {
            QObject* object = Find(control);
            QString text;
            if (object == nullptr) return Text{};
            if (control.control.empty()) {
                // Find returns the ToolkitWindow itself for an empty control name.
                text = static_cast<QWidget*>(object)->windowTitle();
            } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
                text = edit->text();
            } else if (auto* label = qobject_cast<QLabel*>(object)) {
                text = label->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
                text = button->text();
            } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
                text = combo->currentText();
            } else if (auto* statusBar = qobject_cast<QStatusBar*>(object)) {
                QLabel* part = StatusPart(statusBar);
                text = part != nullptr ? part->text() : statusBar->currentMessage();
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
                text = plain->toPlainText();
            } else if (auto* rich = qobject_cast<QTextEdit*>(object)) {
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
            // A non-editable combo has no free text to set, so it keeps its current item.
            if (combo->isEditable()) combo->setEditText(value);
        } else if (auto* statusBar = qobject_cast<QStatusBar*>(object)) {
            if (QLabel* part = StatusPart(statusBar)) {
                part->setText(value);
            } else {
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
            auto* widget = FindAs<QWidget>(control);
            // isHidden() reflects only the widget's own hide or show, so a control reads as
            // visible before its window is first shown.
            return widget != nullptr && !widget->isHidden();
        },
        false);
}

void QtToolkit::SetVisible(const ControlRef& control, bool visible) {
    Post([this, control, visible] {
        if (auto* widget = FindAs<QWidget>(control)) widget->setVisible(visible);
    });
}

bool QtToolkit::Checked(const ControlRef& checkBox) {
    return Ask(
        [this, checkBox] {
            auto* button = FindAs<QAbstractButton>(checkBox);
            // A button that is not checkable always reads as unchecked.
            return button != nullptr && button->isChecked();
        },
        false);
}

void QtToolkit::SetChecked(const ControlRef& checkBox, bool checked) {
    Post([this, checkBox, checked] {
        if (auto* button = FindAs<QAbstractButton>(checkBox)) button->setChecked(checked);
    });
}

int QtToolkit::CurrentIndex(const ControlRef& control) {
    return Ask(
        [this, control] {
            QObject* object = Find(control);
            if (auto* combo = qobject_cast<QComboBox*>(object)) return combo->currentIndex();
            if (auto* list = qobject_cast<ReportList*>(object)) return list->CurrentRow();
            if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
                const QList<QTreeWidgetItem*> selected = tree->selectedItems();
                // A tree reports the pre-order index of its first selected item; -1 means nothing
                // is selected or the control is of another class.
                return selected.isEmpty() ? -1 : TreeIndexOf(tree, selected.first());
            }
            return -1;
        },
        -1);
}

void QtToolkit::SetCurrentIndex(const ControlRef& control, int index) {
    Post([this, control, index] {
        QObject* object = Find(control);
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            // An out-of-range index clears the combo's choice: with 3 items, index 5 becomes -1.
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        } else if (auto* list = qobject_cast<ReportList*>(object)) {
            list->SelectRow(index);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
            QTreeWidgetItem* item = TreeItemAt(tree, index);
            if (item == nullptr) {
                // An index matching no item clears both the selection and the current item.
                tree->clearSelection();
                tree->setCurrentItem(nullptr);
                return;
            }
            // Like a Win32 tree, selecting an item inside a collapsed group opens the group.
            for (QTreeWidgetItem* parent = item->parent(); parent != nullptr;
                 parent = parent->parent()) {
                parent->setExpanded(true);
            }
            tree->setCurrentItem(item);
            tree->scrollToItem(item);
        }
    });
}

int QtToolkit::TimerPeriod(const ControlRef& timer) {
    return Ask(
        [this, timer] {
            auto* clock = FindAs<QTimer>(timer);
            // A stopped timer reads 0, whatever interval it keeps.
            return clock != nullptr && clock->isActive() ? clock->interval() : 0;
        },
        0);
}

void QtToolkit::SetTimerPeriod(const ControlRef& timer, int milliseconds) {
    Post([this, timer, milliseconds] {
        auto* clock = FindAs<QTimer>(timer);
        if (clock == nullptr) return;
        if (milliseconds <= 0) {
            clock->stop();
        } else if (!clock->isActive() || clock->interval() != milliseconds) {
            clock->start(milliseconds);
        }
    });
}

Colour QtToolkit::TextColour(const ControlRef& list) {
    return Ask(
        [this, list] {
            auto* widget = FindAs<QWidget>(list);
            // Reads the palette colour the list draws its text in, falling back to black when the
            // control is missing.
            return widget != nullptr ? ToColour(widget->palette().color(QPalette::Text)) : kBlack;
        },
        kBlack);
}

void QtToolkit::SetTextColour(const ControlRef& list, Colour colour) {
    Post([this, list, colour] {
        auto* widget = FindAs<QWidget>(list);
        if (widget == nullptr) return;
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Text, ToQColor(colour));
        widget->setPalette(palette);
    });
}

Colour QtToolkit::TextBackgroundColour(const ControlRef& list) {
    return Ask(
        [this, list] {
            auto* widget = FindAs<QWidget>(list);
            // QPalette::Base is the background of text entry and item views; white is returned
            // when the control is missing.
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
            // Reads the address as last set through SetAddress, not as the page it now shows.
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
        // The address is stored on any control, even one that shows nothing.
        object->setProperty(kAddressProperty, value);
        if (auto* area = qobject_cast<BrowserArea*>(object)) {
            area->Show(value);
        } else if (auto* pages = qobject_cast<QTextBrowser*>(object)) {
            // fromUserInput turns a bare path or host name into a URL.
            pages->setSource(QUrl::fromUserInput(value));
        }
    });
}

// --- List, tree, status bar ---

int QtToolkit::InsertRow(const ControlRef& list) {
    return Ask(
        [this, list] {
            auto* report = FindAs<ReportList>(list);
            // Returns the new row's index, or -1 when the control is not a report list.
            return report != nullptr ? report->AppendRow() : -1;
        },
        -1);
}

int QtToolkit::RowCount(const ControlRef& list) {
    return Ask(
        [this, list] {
            auto* report = FindAs<ReportList>(list);
            return report != nullptr ? report->rowCount() : 0;
        },
        0);
}

void QtToolkit::SetCellText(const ControlRef& list, int row, int column, const Text& text) {
    Post([this, list, row, column, text] {
        auto* report = FindAs<ReportList>(list);
        // A row or column out of range is ignored without notice.
        if (report == nullptr || row < 0 || row >= report->rowCount() || column < 0 ||
            column >= report->columnCount()) {
            return;
        }
        QTableWidgetItem* cell = report->item(row, column);
        if (cell == nullptr) {
            cell = new QTableWidgetItem();
            // Cells are made on demand, selectable but not editable.
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            report->setItem(row, column, cell);
        }
        cell->setText(ToQString(text));
    });
}

Text QtToolkit::CellText(const ControlRef& list, int row, int column) {
    return Ask(
        [this, list, row, column] {
            auto* report = FindAs<ReportList>(list);
            if (report == nullptr || row < 0 || column < 0) return Text{};
            const QTableWidgetItem* cell = report->item(row, column);
            // A row past the end, or a cell never set, gives empty text.
            return cell != nullptr ? ToText(cell->text()) : Text{};
        },
        Text{});
}

void QtToolkit::DeleteAllRows(const ControlRef& list) {
    Post([this, list] {
        // Removes every row but keeps the columns.
        if (auto* report = FindAs<ReportList>(list)) report->setRowCount(0);
    });
}

void QtToolkit::SetPlaceholderText(const ControlRef& list, const Text& text) {
    Post([this, list, text] {
        if (auto* report = FindAs<ReportList>(list)) report->SetPlaceholderText(ToQString(text));
    });
}

Text QtToolkit::TreeItemText(const ControlRef& tree, int index) {
    return Ask(
        [this, tree, index] {
            const QTreeWidgetItem* item = TreeItemAt(FindAs<QTreeWidget>(tree), index);
            return item != nullptr ? ToText(item->text(0)) : Text{};
        },
        Text{});
}

int QtToolkit::TreeItemValue(const ControlRef& tree, int index) {
    return Ask(
        [this, tree, index] {
            const QTreeWidgetItem* item = TreeItemAt(FindAs<QTreeWidget>(tree), index);
            // The value kept in column 0 under Qt::UserRole; 0 when the item is missing or has no
            // integer there.
            return item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
        },
        0);
}

void QtToolkit::SetStatusText(const ControlRef& statusBar, const Text& text) {
    // Takes the same route as SetText: the bar's label part where there is one, else a transient
    // message.
    SetText(statusBar, text);
}

// --- Painting, menus, focus ---

void QtToolkit::Repaint(const ControlRef& control) {
    Post([this, control] {
        auto* widget = FindAs<QWidget>(control);
        if (widget == nullptr) return;
        // A scroll area paints its contents in its viewport, which widget->update() alone would
        // not repaint.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->update();
        widget->update();
    });
}

void QtToolkit::SuspendRedraw(const ControlRef& control) {
    Post([this, control] {
        // Paired with ResumeRedraw, which both re-enables painting and repaints.
        if (auto* widget = FindAs<QWidget>(control)) widget->setUpdatesEnabled(false);
    });
}

void QtToolkit::ResumeRedraw(const ControlRef& control) {
    Post([this, control] {
        auto* widget = FindAs<QWidget>(control);
        if (widget == nullptr) return;
        widget->setUpdatesEnabled(true);
        // The list settles its layout once, after the changes made while drawing was off.
        if (auto* report = qobject_cast<ReportList*>(widget)) report->SettleLayout();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->update();
        widget->update();
    });
}

void QtToolkit::HookCellColours(const std::string& window, const CellColourSource& source) {
    // Only the source's address is kept, so the caller must keep it alive as long as the window's
    // lists can paint.
    const CellColourSource* hooked = &source;
    Post([this, window, hooked] {
        cellColourHooks_[window] = hooked;
        // Applied now to a window already loaded; LoadWindow applies it to windows loaded later.
        ApplyCellColourHook(window);
    });
}

void QtToolkit::ApplyCellColourHook(const std::string& window) {
    auto hook = cellColourHooks_.find(window);
    QWidget* widget = Window(window);
    if (hook == cellColourHooks_.end() || widget == nullptr) return;
    for (ReportList* list : widget->findChildren<ReportList*>()) {
        // A list that already has the delegate is skipped, so applying the hook again does not
        // stack delegates.
        if (qobject_cast<CellColourDelegate*>(list->itemDelegate()) != nullptr) continue;
        list->setItemDelegate(new CellColourDelegate(
            ControlRef{window, list->objectName().toStdString()}, *hook->second, list));
        list->viewport()->update();
    }
}

void QtToolkit::ShowPopupMenu(const std::string& window, const std::string& menu) {
    Post([this, window, menu] {
        QWidget* widget = Window(window);
        if (widget == nullptr) return;
        if (auto* popup = widget->findChild<QMenu*>(QString::fromStdString(menu))) {
            // The menu opens 3 pixels right of and below the pointer.
            popup->popup(QCursor::pos() + QPoint(3, 3));
        }
    });
}

void QtToolkit::SetFocus(const ControlRef& control) {
    Post([this, control] {
        auto* widget = FindAs<QWidget>(control);
        if (widget == nullptr) return;
        // setFocus() alone does not bring keyboard focus to a window that is not active.
        if (widget->isWindow()) widget->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
    });
}

void QtToolkit::ProcessPendingEvents() {
    // A worker has no events of its own to process.
    if (OnWindowThread()) QCoreApplication::processEvents();
}

// --- Message boxes ---

void QtToolkit::SetNextMessageBoxAnswer(int answer) {
    std::lock_guard lock(mutex_);
    // Queued answers are taken in order, one per MessageBox call, which then shows nothing.
    nextAnswers_.push_back(answer);
}

std::vector<ShownMessageBox> QtToolkit::MessageBoxes() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so a caller can read it while other threads add to it.
    return messageBoxes_;
}

int QtToolkit::MessageBox(const Text& text, int flags, const Text& title,
                          const std::string& owner) {
    {
        std::lock_guard lock(mutex_);
        // Every request is recorded, including those answered from the queue.
        messageBoxes_.push_back({text, flags, title, owner});
        if (!nextAnswers_.empty()) {
            const int answer = nextAnswers_.front();
            nextAnswers_.pop_front();
            return answer;
        }
    }
    if (OnWindowThread()) return ShowModalMessageBox(text, flags, title, owner);
    return MessageBoxFromWorker(text, flags, title, owner);
}

QMessageBox* QtToolkit::CreateMessageBox(const Text& text, int flags, const Text& title,
                                         const std::string& owner) {
    // Used when the caller gives no title.
    static const QString kNoTitle = QString::fromUtf8("信息：");
    // With no loaded owner the parent is null and the box is a window of its own.
    auto* box = new QMessageBox(Window(owner));
    box->setWindowTitle(title.empty() ? kNoTitle : ToQString(title));
    box->setText(ToQString(text));
    // Plain text: markup in the message is shown as written.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(IconOf(flags));
    box->setStandardButtons(ButtonsOf(flags));
    return box;
}

int QtToolkit::ShowModalMessageBox(const Text& text, int flags, const Text& title,
                                   const std::string& owner) {
    std::unique_ptr<QMessageBox> box(CreateMessageBox(text, flags, title, owner));
    box->exec();
    return ResultOf(box.get());
}

int QtToolkit::MessageBoxFromWorker(const Text& text, int flags, const Text& title,
                                    const std::string& owner) {
    // The answer starts as Cancel, which is the worker's result when no button decides it.
    struct Answer {
        bool done = false;
        int result = msgbox::kResultCancel;
    };
    auto answer = std::make_shared<Answer>();
    // Only the first call takes effect. A box closed by a button emits finished and, being deleted
    // on close, then destroyed; the Cancel from destroyed is ignored.
    auto finish = [this, answer](int result) {
        {
            std::lock_guard lock(mutex_);
            if (answer->done) return;
            answer->done = true;
            answer->result = result;
        }
        answered_.notify_all();
    };
    {
        std::lock_guard lock(mutex_);
        if (shuttingDown_) return msgbox::kResultCancel;
    }
    // Shown without a modal loop: the windows stay usable and only this worker waits.
    QMetaObject::invokeMethod(
        dispatcher_.get(),
        [this, finish, text, flags, title, owner] {
            // Shutdown began after the worker queued the box: it is answered Cancel without being
            // shown.
            if (ShuttingDown()) {
                finish(msgbox::kResultCancel);
                return;
            }
            QMessageBox* box = CreateMessageBox(text, flags, title, owner);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::NonModal);
            // Connected with the dispatcher as context, so these lambdas go when the toolkit does.
            QObject::connect(box, &QMessageBox::finished, dispatcher_.get(),
                             [box, finish] { finish(ResultOf(box)); });
            // Taken down with its owner before an answer: the worker must not wait forever.
            QObject::connect(box, &QObject::destroyed, dispatcher_.get(),
                             [finish] { finish(msgbox::kResultCancel); });
            workerBoxes_.emplace_back(box);
            // Boxes already closed are pruned each time a new one opens, so the list stays short.
            std::erase_if(workerBoxes_, [](const QPointer<QMessageBox>& open) { return !open; });
            box->show();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    // Shutdown releases the worker even while its box is still open; Shutdown closes that box on
    // the window thread.
    answered_.wait(lock, [&] { return answer->done || shuttingDown_; });
    return answer->done ? answer->result : msgbox::kResultCancel;
}

// --- System services ---

bool QtToolkit::SetClipboardText(const Text& text) {
    // Runs on the window thread. Reading the text back returns false when the clipboard did not
    // take it.
    return Ask(
        [text] {
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (clipboard == nullptr) return false;
            clipboard->setText(ToQString(text));
            return clipboard->text() == ToQString(text);
        },
        false);
}

void QtToolkit::OpenUrl(const std::string& url) {
    Post([url] {
        // StrictMode rejects malformed percent-encoding. A URL found invalid is dropped without
        // notice.
        const QUrl address = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
        if (address.isValid()) QDesktopServices::openUrl(address);
    });
}

std::string QtToolkit::TempFolder() {
    // Needs no window thread. An unset or empty TMPDIR gives /tmp; the result always ends in a
    // slash, so TMPDIR=/var/tmp gives "/var/tmp/".
    const char* variable = std::getenv("TMPDIR");
    std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    if (folder.back() != '/') folder.push_back('/');
    return folder;
}

bool QtToolkit::WriteFile(const std::string& path, const Bytes& bytes) {
    if (path.empty()) return false;
    const int file =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return false;
    std::size_t written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        // write() may write less than asked, so the loop resumes at the first unwritten byte. An
        // interrupted call is retried; a return of 0 counts as failure so the loop cannot spin.
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // close() can report a write error held back until then, so its failure fails the call. Empty
    // bytes leave an empty file and return true.
    if (::close(file) != 0) ok = false;
    // A half-written page is worse than none: the reader would show it as complete.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool QtToolkit::RemoveFile(const std::string& path) {
    // An empty path fails without calling unlink.
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

void QtToolkit::SeedRandom() {
    // Locked because Random may run at the same time on another thread.
    std::lock_guard lock(mutex_);
    random_.seed(static_cast<std::mt19937::result_type>(ClockSeed()));
}

int QtToolkit::Random(int low, int high) {
    // Reversed bounds are swapped and both ends are included: (6, 1) draws from 1 to 6.
    if (low > high) std::swap(low, high);
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<int>(low, high)(random_);
}

}  // namespace qelvora::qt
