#include "qt/toolkit/browser_area.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>
#include <QWindow>
#include <cstdio>

#include "qt/page_view/page_view.h"
#include "qt/page_view/page_view_loader.h"
#include "qt/toolkit/run_when_idle.h"

namespace qelvora::qt {

QUrl PageUrl(const QString& address) {
    if (QDir::isAbsolutePath(address)) return QUrl::fromLocalFile(address);
    return QUrl::fromUserInput(address);
}

class BrowserArea::Listener final : public PageViewListener {
public:
    explicit Listener(BrowserArea& area) : area_(area) {}

    void PageShown(const QUrl& address) override {
        if (area_.showing_.isEmpty() || address != PageUrl(area_.showing_)) return;
        emit area_.pageShown(area_.showing_);
    }
    void LinkChosen(const QUrl& link) override {
        const QString scheme = link.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
        emit area_.linkChosen(link);
    }
    void WarmedUp() override {
        area_.ShowWithoutActivating(false);
        emit area_.warmedUp();
    }

private:
    BrowserArea& area_;
};

BrowserArea::~BrowserArea() {
    // The view is a child, deleted after this destructor: it must not call back into a
    // listener already gone.
    if (viewWidget_ && view_ != nullptr) view_->SetListener(nullptr);
    delete listener_;
}

BrowserArea::BrowserArea(QWidget* parent)
    : QFrame(parent), modulePaths_(DefaultPageViewModulePaths()) {
    setFrameStyle(QFrame::NoFrame);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void BrowserArea::ShowWorkSign(const QString& text) {
    if (workSign_ == nullptr) {
        if (text.isEmpty()) return;
        workSign_ = new QLabel(this);
        workSign_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        workSign_->setContentsMargins(6, 2, 6, 2);
        workSign_->setAutoFillBackground(true);
        workSign_->setBackgroundRole(QPalette::Base);
        QPalette grey = workSign_->palette();
        grey.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
        workSign_->setPalette(grey);
        // Last, in the lower right corner; the view or the failure line stands above it and
        // takes all the room the sign leaves.
        layout()->addWidget(workSign_);
        layout()->setAlignment(workSign_, Qt::AlignRight | Qt::AlignBottom);
    }
    workSign_->setText(text);
    workSign_->setAccessibleName(text);
    workSign_->setVisible(!text.isEmpty());
    busy_ = !text.isEmpty();
    if (busy_) {
        ApplyBusyCursor();
        return;
    }
    unsetCursor();
    for (QWidget* part : findChildren<QWidget*>()) part->unsetCursor();
}

QString BrowserArea::WorkSignText() const {
    return workSign_ != nullptr && workSign_->isVisibleTo(this) ? workSign_->text() : QString();
}

QWidget* BrowserArea::WorkSignLine() const { return workSign_; }

void BrowserArea::ApplyBusyCursor() {
    setCursor(Qt::BusyCursor);
    // The page view sets its own cursor on its parts as the pointer crosses the page: each
    // change is turned back to the busy cursor while the sign shows.
    for (QWidget* part : findChildren<QWidget*>()) {
        part->removeEventFilter(this);
        part->installEventFilter(this);
        if (part->cursor().shape() != Qt::BusyCursor) part->setCursor(Qt::BusyCursor);
    }
}

bool BrowserArea::eventFilter(QObject* watched, QEvent* event) {
    if (busy_ && event->type() == QEvent::CursorChange) {
        auto* part = static_cast<QWidget*>(watched);
        if (part->cursor().shape() != Qt::BusyCursor) part->setCursor(Qt::BusyCursor);
    }
    return QFrame::eventFilter(watched, event);
}

void BrowserArea::SetModulePaths(const QStringList& paths) { modulePaths_ = paths; }

QString BrowserArea::FailureText() const {
    return failure_ != nullptr ? failure_->text() : QString();
}

void BrowserArea::Show(const QString& address) {
    // A page asked for ends the warm-up's care for the keyboard: this is the user's window now.
    ShowWithoutActivating(false);
    if (viewWidget_.isNull()) view_ = nullptr;
    if (view_ == nullptr) {
        if (address.isEmpty() || failed_) return;
        MakeView();
        if (view_ == nullptr) return;
    }
    showing_ = address;
    view_->Show(address.isEmpty() ? QUrl(QStringLiteral("about:blank")) : PageUrl(address));
}

void BrowserArea::WarmUp(const QByteArray& page) {
    if (warmUpAsked_ || failed_ || !viewWidget_.isNull()) return;
    warmUpAsked_ = true;
    // Each step holds the window thread for a while (in all some 300 ms on a loaded machine,
    // the view the longest part): one per idle turn, so that input and paints come between.
    // An address shown meanwhile makes the view itself, and the steps left end there.
    RunWhenIdle(this, [this, page] {
        if (!WarmingUp() || !PreparePageViewContext(modulePaths_)) return;
        RunWhenIdle(this, [this, page] {
            if (!WarmingUp()) return;
            PreloadPageViewModule(modulePaths_);
            RunWhenIdle(this, [this, page] {
                if (!WarmingUp()) return;
                const LoadedPageView loaded = CreatePageView(modulePaths_, this);
                // A failure is not told yet: nobody asked for a page. The first address
                // tries again and says why where it would have been shown.
                if (loaded.view == nullptr) return;
                ShowWithoutActivating(true);
                AdoptView(loaded.view);
                RunWhenIdle(this, [this, page] {
                    if (viewWidget_ && view_ != nullptr) view_->WarmUp(page);
                });
            });
        });
    });
}

bool BrowserArea::WarmingUp() const { return !failed_ && viewWidget_.isNull(); }

void BrowserArea::ShowWithoutActivating(bool without) {
    QWidget* top = window();
    if (without == keepingKeyboardAway_ || top == nullptr) return;
    keepingKeyboardAway_ = without;
    if (without) {
        // The window the user works in keeps the keyboard, unless this one was meant not to
        // take it anyway.
        if (top->testAttribute(Qt::WA_ShowWithoutActivating)) {
            keepingKeyboardAway_ = false;
            return;
        }
        top->setAttribute(Qt::WA_ShowWithoutActivating, true);
        return;
    }
    top->setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Qt notes the attribute on the window system's window, which may have been made anew
    // meanwhile, and does not take it back there: later shows activate as before.
    if (QWindow* handle = top->windowHandle()) {
        handle->setProperty("_q_showWithoutActivating", QVariant());
    }
}

void BrowserArea::MakeView() {
    const LoadedPageView loaded = CreatePageView(modulePaths_, this);
    if (loaded.view == nullptr) {
        ShowFailure(loaded.error);
        return;
    }
    AdoptView(loaded.view);
}

void BrowserArea::AdoptView(PageView* view) {
    view_ = view;
    viewWidget_ = view_->Widget();
    listener_ = new Listener(*this);
    view_->SetListener(listener_);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, viewWidget_, 1);
    setFocusProxy(viewWidget_);
    // The area speaks for its view, in its own coordinates.
    connect(viewWidget_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (viewWidget_) emit customContextMenuRequested(viewWidget_->mapTo(this, at));
    });
    if (busy_) ApplyBusyCursor();
}

void BrowserArea::ShowFailure(const QString& error) {
    // Tried once: a module that did not load will not load on the next page either, and one
    // line on standard error is enough.
    failed_ = true;
    std::fprintf(stderr, "qelvora: pages cannot be shown, the page view did not load: %s\n",
                 error.toLocal8Bit().constData());
    std::fflush(stderr);
    failure_ = new QLabel(QString::fromUtf8("网页浏览组件未能载入，无法显示页面。"), this);
    failure_->setWordWrap(true);
    failure_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    failure_->setContentsMargins(8, 8, 8, 8);
    // Right presses on the line still reach the area.
    failure_->setContextMenuPolicy(Qt::NoContextMenu);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, failure_, 1);
    failure_->show();
}

}  // namespace qelvora::qt
