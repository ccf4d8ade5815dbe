// A stand-in for the page view module, built three ways for the widget tests: a module whose
// view is a plain widget that keeps every address it is asked to show in its "shown" property
// (no web engine), one that refuses to make a view, and one without the factory function.
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "qt/page_view.h"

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
