#include "qt/exit_when_shown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qelvora::qt {
namespace {

void ReportShownAndQuit() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "shown-at-ns %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
    // exit(), not quit(): quit() first asks every window to close, and the program's main
    // window answers a close request with a question.
    QCoreApplication::exit(0);
}

class ExposeWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed() &&
            !reported_) {
            reported_ = true;
            // Queued: the expose is painted and flushed before the clock is read.
            QTimer::singleShot(0, this, &ReportShownAndQuit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

}  // namespace

void ExitWhenShownIfAsked(QWidget* window) {
    const char* asked = std::getenv("QELVORA_EXIT_WHEN_SHOWN");
    if (window == nullptr || asked == nullptr || std::strcmp(asked, "1") != 0) return;
    window->winId();  // makes sure the native window exists to be watched
    QWindow* native = window->windowHandle();
    if (native == nullptr) return;
    if (native->isExposed()) {
        QTimer::singleShot(0, &ReportShownAndQuit);
        return;
    }
    native->installEventFilter(new ExposeWatcher(native));
}

}  // namespace qelvora::qt
