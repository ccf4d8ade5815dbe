#pragma once
// BrowserArea: the place of an embedded browser in a window. It is an empty area until the
// first address is shown or a warm-up is asked for; only then is the page view made, loading
// the web engine, which costs about a second and a hundred megabytes that a run without pages
// never pays.
//
// A right press anywhere in the area, on the view or before it exists, emits the area's
// customContextMenuRequested: the window shows its own menu there, never the engine's.

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QLabel;

namespace qelvora::qt {

class PageView;

// What a page view loads for an address: an absolute path becomes a file URL, anything else
// is taken as a URL.
QUrl PageUrl(const QString& address);

class BrowserArea : public QFrame {
    Q_OBJECT

public:
    ~BrowserArea() override;

    explicit BrowserArea(QWidget* parent = nullptr);

    // Where the page view module is looked for; DefaultPageViewModulePaths() unless set.
    // Takes effect at the first address shown.
    void SetModulePaths(const QStringList& paths);

    // Shows a file (an absolute path) or a URL; showing the address already shown reads it
    // again. The first non-empty address makes the view; an empty one shows a blank page once
    // the view exists and changes nothing before.
    void Show(const QString& address);

    // Makes the view before the first address and has it load page (HTML in the local code
    // page, made to look blank) and then a blank page, so that the first address shown costs
    // what the next one does: the web engine, its page process, fonts, style and painting are
    // ready. In steps, each on an idle turn of the event loop, from the next one on. Once;
    // nothing when the view exists already. A view that cannot be made is not told of here
    // but at the first address.
    void WarmUp(const QByteArray& page);

    bool HasView() const { return !viewWidget_.isNull(); }

    // The sign that work is under way: a busy cursor over the area, the page included, and
    // text in its lower right corner, on a line of its own under the page, so that it covers
    // nothing the page shows. Empty text ends it.
    void ShowWorkSign(const QString& text);
    // The sign's text while it shows; empty otherwise.
    QString WorkSignText() const;
    // The line the sign's text stands on; nullptr before the first sign.
    QWidget* WorkSignLine() const;
    // The line shown in the area when the view could not be made; empty otherwise.
    QString FailureText() const;

signals:
    // The view has shown the address last given to Show, as it was given. An address
    // superseded before it was shown is never reported.
    void pageShown(const QString& address);
    // The user chose a link to an http or https address; the view stayed on its page.
    void linkChosen(const QUrl& link);
    // The warm-up has ended: its pages have loaded (or failed to), or an address shown
    // meanwhile took their place.
    void warmedUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Listener;

    void MakeView();
    void AdoptView(PageView* view);
    // A warm-up's steps go on: no view was made, nor failed to be, meanwhile.
    bool WarmingUp() const;
    // When the engine's view first joins a window on screen, Qt makes the window system's
    // window anew (the engine draws on another kind of surface) and maps it, and a window
    // manager hands a newly mapped window the keyboard. While a warm-up makes the view, the
    // window is shown again without being activated; false puts back what it was.
    void ShowWithoutActivating(bool without);
    void ShowFailure(const QString& error);
    // The busy cursor over the area and every widget in it while the sign shows.
    void ApplyBusyCursor();

    QStringList modulePaths_;
    PageView* view_ = nullptr;  // valid while viewWidget_ lives: the widget is the view
    QPointer<QWidget> viewWidget_;
    QLabel* failure_ = nullptr;
    Listener* listener_ = nullptr;
    QString showing_;  // the address last given to Show
    bool failed_ = false;
    bool warmUpAsked_ = false;
    bool keepingKeyboardAway_ = false;  // ShowWithoutActivating(true) set the attribute
    QLabel* workSign_ = nullptr;
    bool busy_ = false;
};

}  // namespace qelvora::qt
