#include "qt/toolkit/qt_toolkit.h"

#include <QMessageBox>
#include <QSystemTrayIcon>
#include <system_error>

#include "qt/toolkit/desktop_notifications.h"
#include "qt/toolkit/toolkit_window.h"

namespace qelvora::qt {

struct QtToolkit::PendingCall {
    bool started = false;
    bool done = false;
    bool abandoned = false;
};

struct QtToolkit::WorkerThread {
    std::jthread thread;
    bool finished = false;  // guarded by the toolkit's mutex_
};

QtToolkit::QtToolkit()
    : windowThread_(std::this_thread::get_id()), dispatcher_(std::make_unique<QObject>()) {
    SeedRandom();
}

QtToolkit::~QtToolkit() {
    Shutdown();
    for (auto& [name, window] : windows_) delete window.data();
    windows_.clear();
    for (QPointer<ToolkitWindow>& window : leaving_) delete window.data();
    leaving_.clear();
    std::lock_guard lock(mutex_);
    // Threads that outlived the bounded wait: joining here could hang the program's end.
    for (auto& worker : threads_) {
        if (worker->thread.joinable()) worker->thread.detach();
    }
}

// --- Threads and marshalling ---

bool QtToolkit::OnWindowThread() const { return std::this_thread::get_id() == windowThread_; }

bool QtToolkit::ShuttingDown() const {
    std::lock_guard lock(mutex_);
    return shuttingDown_;
}

bool QtToolkit::Call(std::function<void()> task) {
    if (OnWindowThread()) {
        task();
        return true;
    }
    auto call = std::make_shared<PendingCall>();
    {
        std::lock_guard lock(mutex_);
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
            answered_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    // A task already running on the window thread is let finish: it holds the caller's data.
    answered_.wait(lock, [&] { return call->done || (shuttingDown_ && !call->started); });
    if (call->done) return true;
    call->abandoned = true;
    return false;
}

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

void QtToolkit::RunOnWindowThread(const std::function<void()>& work) { Call(work); }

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
        return false;
    }
    threads_.push_back(std::move(worker));
    return true;
}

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
    for (const auto& worker : threads_) running += worker->finished ? 0 : 1;
    return running;
}

bool QtToolkit::Shutdown(std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
        for (auto& worker : threads_) worker->thread.request_stop();
    }
    answered_.notify_all();

    if (OnWindowThread()) {
        // The handlers may go away once the loop has ended; taking the windows down must
        // not reach them.
        handlers_.clear();
        // Boxes that workers asked for; their workers were released above.
        for (QPointer<QMessageBox>& box : workerBoxes_) {
            if (box) box->close();
        }
        workerBoxes_.clear();
    }

    std::unique_lock lock(mutex_);
    const bool allEnded = answered_.wait_for(lock, timeout, [&] {
        for (const auto& worker : threads_) {
            if (!worker->finished) return false;
        }
        return true;
    });
    ReapFinishedThreads();
    return allEnded;
}

}  // namespace qelvora::qt
