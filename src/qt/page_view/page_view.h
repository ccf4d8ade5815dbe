#pragma once
// What the browser area asks of the view that shows its pages, and the one C function through
// which the separately built page view module hands a view out.
//
// The view lives in a module of its own, loaded the first time a page is shown, so that the
// program does not load the web engine's libraries at start. Both sides are built from this
// tree with the same compiler and the same Qt, so a C++ interface across the boundary is safe;
// only the factory's name needs C linkage to be found by name.

class QByteArray;
class QString;
class QUrl;
class QWidget;

namespace qelvora::qt {

// What a view tells the one that shows pages through it. Called on the window thread.
class PageViewListener {
public:
    virtual ~PageViewListener() = default;
    // The view has finished loading the address last given to Show (a failed load included):
    // the page shown before has left the screen.
    virtual void PageShown(const QUrl& address) = 0;
    // The user chose a link to an http or https address in the page. The view does not follow
    // it: no page takes the view elsewhere.
    virtual void LinkChosen(const QUrl& link) = 0;
    // The warm-up has ended: its page has loaded (or failed to) and the blank page after it
    // too, or an address shown meanwhile cut it short.
    virtual void WarmedUp() = 0;
};

class PageView {
public:
    virtual ~PageView() = default;

    // The view's widget, a child of the parent given to the factory, which owns it: deleting
    // the widget deletes this object too. Its context menu is not shown; a right press on it
    // emits its customContextMenuRequested instead.
    virtual QWidget* Widget() = 0;
    // Loads the address, also when it is the one already shown: then the page is read again.
    virtual void Show(const QUrl& address) = 0;
    // Loads page (HTML in the local code page, as the page files are written), then a blank
    // page, so that the first address shown finds the engine's page process started, its
    // fonts, style and painting ready. The view shows page as any other: for a warm-up the
    // user must not notice, it looks like the blank page (white on white). Never reported as
    // shown; an address given to Show meanwhile takes its place.
    virtual void WarmUp(const QByteArray& page) = 0;
    // Who is told about the pages shown and the links chosen; nullptr: nobody. Not owned.
    virtual void SetListener(PageViewListener* listener) = 0;
};

}  // namespace qelvora::qt

// The module's one exported function, found by name (kCreatePageViewSymbol) once the module is
// loaded; the program never links it. Returns nullptr when the view could not be made, and then
// says why in refusal.
extern "C" qelvora::qt::PageView* QelvoraCreatePageView(QWidget* parent, QString* refusal);

namespace qelvora::qt {
inline constexpr char kCreatePageViewSymbol[] = "QelvoraCreatePageView";
}  // namespace qelvora::qt
