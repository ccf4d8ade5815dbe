#include "qt/browser_area.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include "qt/page_view.h"
#include "qt/page_view_loader.h"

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

void BrowserArea::SetModulePaths(const QStringList& paths) { modulePaths_ = paths; }

QString BrowserArea::FailureText() const {
    return failure_ != nullptr ? failure_->text() : QString();
}

void BrowserArea::Show(const QString& address) {
    if (viewWidget_.isNull()) view_ = nullptr;
    if (view_ == nullptr) {
        if (address.isEmpty() || failed_) return;
        MakeView();
        if (view_ == nullptr) return;
    }
    showing_ = address;
    view_->Show(address.isEmpty() ? QUrl(QStringLiteral("about:blank")) : PageUrl(address));
}

void BrowserArea::MakeView() {
    const LoadedPageView loaded = CreatePageView(modulePaths_, this);
    if (loaded.view == nullptr) {
        ShowFailure(loaded.error);
        return;
    }
    view_ = loaded.view;
    viewWidget_ = view_->Widget();
    listener_ = new Listener(*this);
    view_->SetListener(listener_);
    layout()->addWidget(viewWidget_);
    setFocusProxy(viewWidget_);
    // The area speaks for its view, in its own coordinates.
    connect(viewWidget_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (viewWidget_) emit customContextMenuRequested(viewWidget_->mapTo(this, at));
    });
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
    layout()->addWidget(failure_);
    failure_->show();
}

}  // namespace qelvora::qt
