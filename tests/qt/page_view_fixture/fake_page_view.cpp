// A stand-in for the page view module, built three ways for the widget tests: a module whose
// view is a plain widget that keeps every address it is asked to show in its "shown" property
// (no web engine), one that refuses to make a view, and one without the factory function.
// A test plays the engine's part by setting the view's properties: "finished" (a URL) tells
// the listener that page was shown, "chosenLink" (a URL) that the user chose that link,
// "warmedUp" (any value) that the warm-up page has loaded.
#include <QByteArray>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "qt/page_view/page_view.h"

namespace {

class FakePageView final : public QWidget, public qelvora::qt::PageView {
public:
    explicit FakePageView(QWidget* parent) : QWidget(parent) {
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

    QWidget* Widget() override { return this; }

    void Show(const QUrl& address) override {
        QStringList shown = property("shown").toStringList();
        shown << address.toString();
        setProperty("shown", shown);
    }

    // Counts the warm-ups in "warmUps" and keeps the last page in "warmUpPage".
    void WarmUp(const QByteArray& page) override {
        setProperty("warmUps", property("warmUps").toInt() + 1);
        setProperty("warmUpPage", page);
    }

    void SetListener(qelvora::qt::PageViewListener* listener) override { listener_ = listener; }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::DynamicPropertyChange && listener_ != nullptr) {
            const QByteArray name =
                static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
            const QUrl url(property(name.constData()).toString());
            if (name == "finished") listener_->PageShown(url);
            if (name == "chosenLink") listener_->LinkChosen(url);
            if (name == "warmedUp") listener_->WarmedUp();
        }
        return QWidget::event(event);
    }

private:
    qelvora::qt::PageViewListener* listener_ = nullptr;
};

}  // namespace

#ifndef FAKE_PAGE_VIEW_WITHOUT_FACTORY
extern "C" Q_DECL_EXPORT qelvora::qt::PageView* QelvoraCreatePageView(QWidget* parent,
                                                                      QString* refusal) {
#ifdef FAKE_PAGE_VIEW_REFUSES
    (void)parent;
    *refusal = QStringLiteral("refused\nfor the test");
    return nullptr;
#else
    (void)refusal;
    return new FakePageView(parent);
#endif
}
#endif
