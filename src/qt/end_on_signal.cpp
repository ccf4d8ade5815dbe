#include "qt/end_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>

namespace qelvora::qt {
namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, for the handler: a handler may use nothing but async-signal-safe
// calls and lock-free atomics.
volatile std::sig_atomic_t writeEnd = -1;
std::array<struct sigaction, kEndingSignals.size()> previous{};

extern "C" void WriteSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal that ends the program: this one may be lost.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = saved;
}

}  // namespace

EndOnSignal::EndOnSignal(std::function<void(int)> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("qelvora: no pipe for the end signals");
        return;
    }
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndOnSignal::ReadSignals);
    struct sigaction action {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on as if nothing happened: the end comes through the loop.
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (::sigaction(kEndingSignals[i], &action, &previous[i]) != 0) installed_ = false;
    }
}

EndOnSignal::~EndOnSignal() {
    if (pipe_[0] < 0) return;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], &previous[i], nullptr);
    }
    writeEnd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void EndOnSignal::ReadSignals() {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1) {
        if (end_) end_(number);
    }
}

}  // namespace qelvora::qt
