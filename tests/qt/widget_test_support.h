#pragma once
// Helpers for the widget tests: text conversions, control lookup, event names, waiting while
// the window thread keeps processing events, pixel counts of grabbed images, and a catcher for
// the addresses the program opens.

#include <QImage>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora::testing {

// Local text of a UTF-8 literal, and back.
Text Local(const char* utf8);
std::string Utf8(const Text& local);

template <typename Widget>
Widget* FindControl(QWidget* window, const std::string& name) {
    return window->findChild<Widget*>(QString::fromStdString(name));
}

// The enumerator's name, as the tests record the events that reach a handler.
std::string EventKindName(EventKind kind);

// Processes events until done() holds or the deadline passes; returns done().
bool ProcessEventsUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Runs an event loop, which waits whenever it has nothing to do as the program's does, until
// done() holds or the deadline passes; returns done(). Work kept for an idle turn runs only
// in such a loop: processing events by hand never waits.
bool RunEventLoopUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds deadline = std::chrono::seconds(20));
void RunEventLoopFor(std::chrono::milliseconds time);

// Processes events until the window system has framed window (its frame is known) and its
// outer size, frame included, is outer; returns whether that came about.
bool WaitForFramedSize(QWidget* window, QSize outer);

// A double-click as a user makes it: press, release, double-click, release.
void DoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);

struct PixelCounts {
    int red = 0;    // strongly red
    int green = 0;  // strongly green
    int dark = 0;   // near black
    int grey = 0;   // mid grey, neither dark nor light
};
PixelCounts CountPixels(const QImage& image, const QRect& area);

// Receives what QDesktopServices::openUrl is asked to open for http and https, instead of a
// browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher();
    ~UrlCatcher() override;

    QStringList Opened() const { return opened_; }

public slots:
    void Open(const QUrl& url);

private:
    QStringList opened_;
};

}  // namespace qelvora::testing
