/*
 * Keeps one WorkSign per window as a direct child, found or made by Of, and delays its sign. A
 * non-empty Set starts the single-shot delay; when it fires, Apply gives the latest text to every
 * ReportList and BrowserArea in the window. Later texts apply at once, and empty text stops the
 * delay and clears what was applied.
 */
#include "qt/toolkit/work_sign.h"

#include <QWidget>

#include "platform/toolkit.h"
#include "qt/toolkit/browser_area.h"
#include "qt/toolkit/report_list.h"

namespace qelvora::qt {

WorkSign::WorkSign(QWidget* window) : QObject(window), window_(window) {
    delay_.setSingleShot(true);
    delay_.setInterval(kWorkSignDelayMs);
    // The text is read when the timer fires, so texts set during the delay replace one another and
    // only the last is shown.
    connect(&delay_, &QTimer::timeout, this, [this] {
        shown_ = true;
        Apply(text_);
    });
}

WorkSign* WorkSign::Of(QWidget* window) {
    if (auto* sign = window->findChild<WorkSign*>(QString(), Qt::FindDirectChildrenOnly)) {
        return sign;
    }
    return new WorkSign(window);
}

void WorkSign::Set(const QString& text) {
    text_ = text;
    if (text.isEmpty()) {
        delay_.stop();
        if (shown_) Apply(text);
        shown_ = false;
    } else if (shown_) {
        Apply(text);
    } else if (!delay_.isActive()) {
        delay_.start();
    }
}

void WorkSign::Apply(const QString& text) {
    // Lists and areas are looked up on every call, so ones added since the last Apply get the
    // cursor too.
    for (ReportList* list : window_->findChildren<ReportList*>()) {
        if (text.isEmpty()) {
            list->unsetCursor();
        } else {
            list->setCursor(Qt::BusyCursor);
        }
    }
    for (BrowserArea* area : window_->findChildren<BrowserArea*>()) area->ShowWorkSign(text);
}

}  // namespace qelvora::qt
