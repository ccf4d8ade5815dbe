/*
 * Provides the helpers the widget tests call: conversion between UTF-8 and local text through the
 * code page, event-kind names, waiting on a condition, classifying the pixels of grabbed images,
 * and a URL handler that records http and https addresses. Waiting comes in two forms: pumping
 * events by hand, or running a real event loop that a timer polls. Both forms check a condition
 * callback against a steady-clock deadline.
 */
#include "widget_test_support.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <thread>

#include "platform/codepage.h"

namespace qelvora::testing {

Text Local(const char* utf8) { return codepage::Utf8ToLocal(utf8); }

std::string Utf8(const Text& local) { return codepage::LocalToUtf8(local); }

std::string EventKindName(EventKind kind) {
    switch (kind) {
        case EventKind::Created:
            return "Created";
        case EventKind::Moved:
            return "Moved";
        case EventKind::CloseRequest:
            return "CloseRequest";
        case EventKind::TimerTick:
            return "TimerTick";
        case EventKind::Click:
            return "Click";
        case EventKind::DoubleClick:
            return "DoubleClick";
        case EventKind::RightClick:
            return "RightClick";
        case EventKind::MenuChosen:
            return "MenuChosen";
        case EventKind::FocusLost:
            return "FocusLost";
        case EventKind::PageShown:
            return "PageShown";
        case EventKind::LinkChosen:
            return "LinkChosen";
        case EventKind::NotificationChosen:
            return "NotificationChosen";
    }
    // Reached only for a value outside the enumerators, since each enumerator returns inside the
    // switch.
    return "?";
}

bool ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        // The deadline is checked only after done() fails, so a condition already met returns true
        // even with a zero deadline.
        if (std::chrono::steady_clock::now() > end) return false;
        // This never blocks waiting for new events; it handles what is pending for at most 10 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool RunEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    QEventLoop loop;
    QTimer poll;
    // The condition and the deadline are checked only on each 10 ms tick, so the loop can outlast
    // either by about one tick.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || std::chrono::steady_clock::now() > end) loop.quit();
    });
    poll.start(10);
    // When done() already holds, the loop is never entered.
    if (!done()) loop.exec();
    // The result is done() read afresh, not whether the deadline was hit.
    return done();
}

void RunEventLoopFor(std::chrono::milliseconds time) {
    // The condition never holds, so the loop runs for the whole time, and the result is ignored.
    RunEventLoopUntil([] { return false; }, time);
}

bool WaitForFramedSize(QWidget* window, QSize outer) {
    return ProcessEventsUntil(
        [&] {
            // Both checks are needed: a window of the right size that is not yet framed has frame
            // geometry equal to geometry and does not count.
            return window->frameGeometry() != window->geometry() &&
                   window->frameGeometry().size() == outer;
        },
        std::chrono::seconds(5));
}

void DoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button) {
    QTest::mousePress(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
    QTest::mouseDClick(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
}

PixelCounts CountPixels(const QImage& image, const QRect& area) {
    PixelCounts counts;
    // Clipping to the image keeps reads in range; an area wholly outside the image gives all
    // zeros.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            // The tests run in order and each pixel counts at most once: (200,100,100) is red,
            // (60,60,60) is dark, (100,100,100) is grey, and (255,255,255) counts as nothing.
            if (r > 180 && g < 110 && b < 110) {
                ++counts.red;
            } else if (g > 90 && r < 80 && b < 80) {
                ++counts.green;
            } else if (r < 80 && g < 80 && b < 80) {
                ++counts.dark;
            } else if (r == g && g == b && r >= 80 && r < 200) {
                ++counts.grey;
            }
        }
    }
    return counts;
}

UrlCatcher::UrlCatcher() {
    // The handler is the slot named Open on this object, which is looked up by name.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
}

UrlCatcher::~UrlCatcher() {
    // Unsetting both schemes stops later openUrl calls from reaching a destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// Addresses are kept fully encoded, so tests must compare against the percent-encoded form.
void UrlCatcher::Open(const QUrl& url) { opened_ << url.toString(QUrl::FullyEncoded); }

}  // namespace qelvora::testing
