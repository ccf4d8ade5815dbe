// QtToolkit: timers and the system services: clipboard, default browser, files and random
// numbers.

#include <fcntl.h>
#include <unistd.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <cstdlib>

#include "qt/toolkit/qt_text.h"
#include "qt/toolkit/qt_toolkit.h"

namespace qelvora::qt {
namespace {

std::uint64_t ClockSeed() {
    // XOR mixes two clocks so that seeds differ from run to run.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now);
}

}  // namespace

int QtToolkit::TimerPeriod(const ControlRef& timer) {
    return Ask(
        [this, timer] {
            auto* clock = FindAs<QTimer>(timer);
            // A stopped timer reports 0, the same value that stops it in SetTimerPeriod.
            return clock != nullptr && clock->isActive() ? clock->interval() : 0;
        },
        0);
}

void QtToolkit::SetTimerPeriod(const ControlRef& timer, int milliseconds) {
    Post([this, timer, milliseconds] {
        auto* clock = FindAs<QTimer>(timer);
        if (clock == nullptr) return;
        // Zero or a negative period stops the timer.
        if (milliseconds <= 0) {
            clock->stop();
        } else if (!clock->isActive() || clock->interval() != milliseconds) {
            clock->start(milliseconds);
        }
    });
}

// --- System services ---

bool QtToolkit::SetClipboardText(const Text& text) {
    return Ask(
        [text] {
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (clipboard == nullptr) return false;
            clipboard->setText(ToQString(text));
            // The clipboard is read back, and the answer is false if it didn't keep the text.
            return clipboard->text() == ToQString(text);
        },
        false);
}

bool QtToolkit::OpenUrl(const std::string& url) {
    return Ask(
        [url] {
            const QUrl address =
                QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
            // A relative address has no handler to go to.
            if (!address.isValid() || address.isRelative()) return false;
            return QDesktopServices::openUrl(address);
        },
        false);
}

std::string QtToolkit::TempFolder() {
    const char* variable = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp, and a trailing slash is added so that callers
    // can append a file name.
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
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        // An interrupted write is retried. A write of zero bytes counts as failure, so the loop
        // can't spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // A failed close also fails the whole write, because data may not have reached the file.
    if (::close(file) != 0) ok = false;
    // A half-written page is worse than none: the reader would show it as complete.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool QtToolkit::RemoveFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

void QtToolkit::SeedRandom() {
    std::lock_guard lock(mutex_);
    // The lock guards random_, which Random uses under the same mutex_.
    random_.seed(static_cast<std::mt19937::result_type>(ClockSeed()));
}

int QtToolkit::Random(int low, int high) {
    // The bounds are swapped, so Random(9, 3) acts as Random(3, 9). Both ends are inclusive.
    if (low > high) std::swap(low, high);
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<int>(low, high)(random_);
}

}  // namespace qelvora::qt
