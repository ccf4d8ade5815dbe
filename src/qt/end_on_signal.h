#pragma once
// Ends the program through its normal end when it is asked to by SIGTERM, SIGINT or SIGHUP,
// so that a logout, a Ctrl+C or a kill leaves nothing behind. The signal handler only writes
// the signal's number into a pipe; the event loop reads it there and runs the end routine on
// the window thread, where everything the program's end touches lives.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace qelvora::qt {

class EndOnSignal : public QObject {
public:
    // Installs the handlers; end runs on the window thread with the signal's number, once for
    // each signal that arrives. One object at a time.
    explicit EndOnSignal(std::function<void(int signal)> end, QObject* parent = nullptr);
    // Puts the handlers that were there before back.
    ~EndOnSignal() override;

    EndOnSignal(const EndOnSignal&) = delete;
    EndOnSignal& operator=(const EndOnSignal&) = delete;

    // False when the pipe or a handler could not be set up; the signals then act as they
    // did before.
    bool Installed() const { return installed_; }

private:
    void ReadSignals();

    std::function<void(int)> end_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

}  // namespace qelvora::qt
