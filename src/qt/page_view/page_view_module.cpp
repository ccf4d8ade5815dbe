// The page view module: a Qt WebEngine view behind the PageView interface. Built as a shared
// module of its own and loaded only when the first page is shown, so that the program's start
// neither loads nor links the web engine. The loader makes the shared OpenGL context the engine
// needs, where it can, before it loads the module.
//
// A page is hostile. The view shows the page file it was given and the page's pictures, and
// nothing else: it follows no link, refresh or form (a chosen http or https link is handed to
// the listener, which opens it in the user's browser), opens no window, hands no address to
// another program, and fetches nothing but the page and at most kMostPictures pictures per
// page. The policy lives here, in the view; the page file's bytes are shown as they are.
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <utility>

#include "qt/page_view/page_fonts.h"
#include "qt/page_view/page_view.h"

namespace qelvora::qt {
namespace {

// The page files the program writes are in the local code page and declare no charset.
constexpr char kPageCharset[] = "GB18030";

// setContent() hands the page to the engine as a percent-encoded data: URL, which the engine
// refuses beyond two mebibytes.
constexpr qsizetype kLongestDataUrl = 2 * 1024 * 1024 - 1024;

// Pictures one page may fetch, more than any article needs. A page with more stops loading at
// the first picture beyond them rather than cost memory and transfers without end.
constexpr int kMostPictures = 200;

bool IsPageFile(const QUrl& address) {
    if (!address.isLocalFile()) return false;
    const QString suffix = QFileInfo(address.toLocalFile()).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

bool IsWebAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// QELVORA_TRACE_PAGE_VIEW=1: every request and navigation the view lets through or refuses, on
// standard error, to see what a page asks for.
bool Tracing() {
    static const bool tracing = [] {
        const char* value = std::getenv("QELVORA_TRACE_PAGE_VIEW");
        return value != nullptr && *value != '\0' && *value != '0';
    }();
    return tracing;
}

void Trace(const char* what, bool allowed, int type, const QUrl& url) {
    if (!Tracing()) return;
    std::fprintf(stderr, "qelvora page view: %s %s type %d %s\n", allowed ? "allowed" : "refused",
                 what, type, url.toString().left(200).toLocal8Bit().constData());
    std::fflush(stderr);
}

// Sees every request the view's pages make. Lets through the page being shown (when it is
// loaded as a file) and pictures over http, https or data:, the first kMostPictures of each
// page; refuses everything else: frames, objects, style sheets, fonts, media, prefetches,
// pings, other files.
class PageRequests final : public QWebEngineUrlRequestInterceptor {
public:
    // full: called on the window thread when a page asks for a picture beyond its last.
    PageRequests(QObject* parent, std::function<void()> full)
        : QWebEngineUrlRequestInterceptor(parent), full_(std::move(full)) {}

    // A new page is about to be shown, from its file or, asContent, handed over as a data:
    // URL: that one load of the main frame may go ahead, and the page's own count of pictures
    // begins.
    void Expect(const QUrl& page, bool asContent) {
        std::lock_guard lock(mutex_);
        page_ = page;
        asContent_ = asContent;
        pictures_ = 0;
        stopped_ = false;
        ++generation_;
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const auto type = info.resourceType();
        bool allowed = false;
        {
            std::lock_guard lock(mutex_);
            if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
                allowed = asContent_ ? url.scheme() == QLatin1String("data") : url == page_;
                // Once: nothing after it takes the main frame anywhere.
                page_.clear();
                asContent_ = false;
            } else if (type == QWebEngineUrlRequestInfo::ResourceTypeImage) {
                const QString scheme = url.scheme().toLower();
                allowed = (IsWebAddress(url) || scheme == QLatin1String("data")) &&
                          pictures_ < kMostPictures;
                if (allowed) {
                    ++pictures_;
                } else if (pictures_ == kMostPictures && !stopped_) {
                    // The first picture beyond the last. Told later, on the window thread:
                    // only if no other page has been asked for meanwhile.
                    stopped_ = true;
                    QMetaObject::invokeMethod(
                        this,
                        [this, page = generation_] {
                            if (page == Generation()) full_();
                        },
                        Qt::QueuedConnection);
                }
            }
        }
        Trace("request", allowed, static_cast<int>(type), url);
        if (!allowed) info.block(true);
    }

private:
    const std::function<void()> full_;
    std::mutex mutex_;
    QUrl page_;
    bool asContent_ = false;
    int pictures_ = 0;
    bool stopped_ = false;
    unsigned generation_ = 0;  // one for each page expected

    unsigned Generation() {
        std::lock_guard lock(mutex_);
        return generation_;
    }
};

// The view's page: it goes nowhere but where Show sends it.
class ArticlePage final : public QWebEnginePage {
public:
    ArticlePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
        // A link that asks for a new window is a link like any other: when the user chose it,
        // it opens in the user's browser. No window is ever made for it.
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest& request) {
                    const bool chosen = request.isUserInitiated();
                    Trace("window", false, static_cast<int>(request.destination()),
                          request.requestedUrl());
                    if (chosen) ChooseLink(request.requestedUrl());
                });
    }

    void SetListener(PageViewListener* listener) { listener_ = listener; }

    // The next navigation of the main frame to address is the one Show asked for.
    void Expect(const QUrl& address) { expected_ = address; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        bool accepted = false;
        if (isMainFrame && type == NavigationTypeLinkClicked) {
            ChooseLink(url);
        } else if (isMainFrame && !expected_.isEmpty() &&
                   (type == NavigationTypeTyped || type == NavigationTypeOther) &&
                   (url == expected_ || IsOwnContent(url))) {
            // Once: a page that refreshes to its own address goes nowhere either.
            expected_.clear();
            accepted = true;
        }
        Trace("navigation", accepted, static_cast<int>(type), url);
        return accepted;
    }

    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    // setContent() hands the page over as a data: URL.
    static bool IsOwnContent(const QUrl& url) { return url.scheme() == QLatin1String("data"); }

    void ChooseLink(const QUrl& link) {
        if (listener_ != nullptr && IsWebAddress(link)) listener_->LinkChosen(link);
    }

    PageViewListener* listener_ = nullptr;
    QUrl expected_;
};

class WebPageView final : public QWebEngineView, public PageView {
public:
    explicit WebPageView(QWidget* parent)
        : QWebEngineView(parent),
          // Off the record: no cache, cookies or history written to disk.
          profile_(new QWebEngineProfile(this)),
          requests_(new PageRequests(this, [this] {
              // The page asks for more pictures than it may have: it stops loading where it
              // is. Each refusal would cost the engine as much as a picture (100,000 refused
              // pictures grow it by gigabytes), and the pictures still queued would only be
              // refused.
              page_->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
              stop();
          })) {
        QWebEngineSettings* settings = profile_->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        // No address a page holds is handed to another program, chosen or not.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
        // A page loaded while the user works in another window (the warm-up, or an article
        // still arriving) must not take the keyboard from it.
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        settings->setDefaultTextEncoding(QString::fromLatin1(kPageCharset));
        // Families the system has, so that the page's own, which it lacks, fall back to sans.
        const PageFonts fonts = PageFontFamilies();
        settings->setFontFamily(QWebEngineSettings::StandardFont, fonts.standard);
        settings->setFontFamily(QWebEngineSettings::SansSerifFont, fonts.sansSerif);
        settings->setFontFamily(QWebEngineSettings::SerifFont, fonts.serif);
        // An article's pictures are remote; the page itself is a local file, which may reach
        // no other local file.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        // Nothing shows a page's icon: fetching it would be a request for nothing.
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        // Pictures are fetched again for each article rather than kept for the whole run.
        profile_->setHttpCacheType(QWebEngineProfile::NoCache);
        profile_->setUrlRequestInterceptor(requests_);
        // The page is made from the profile once its settings and interceptor are in place.
        // NOLINTNEXTLINE(cppcoreguidelines-prefer-member-initializer)
        page_ = new ArticlePage(profile_, this);
        setPage(page_);
        // The window shows its own menu instead of the engine's.
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(page_, &QWebEnginePage::loadFinished, this, [this](bool) {
            // The first load to end after a warm-up is the warm-up's, even when an address
            // shown meanwhile cut it short. Its page gives way to a blank one, so that
            // nothing of it stays for the keyboard or a screen reader; that one's end is the
            // warm-up's.
            if (warmUp_ == WarmUpStep::Page && showing_.isEmpty()) {
                warmUp_ = WarmUpStep::Blank;
                ExpectAndLoad(QUrl(QStringLiteral("about:blank")));
                return;
            }
            if (warmUp_ == WarmUpStep::Page || warmUp_ == WarmUpStep::Blank) {
                warmUp_ = WarmUpStep::Done;
                if (listener_ != nullptr) listener_->WarmedUp();
            }
            if (listener_ != nullptr && !showing_.isEmpty()) listener_->PageShown(showing_);
        });
    }

    ~WebPageView() override {
        // A profile must outlive its pages, and children are deleted in the order they were
        // made: the page goes first, by hand.
        delete page_;
    }

    QWidget* Widget() override { return this; }

    void SetListener(PageViewListener* listener) override {
        listener_ = listener;
        page_->SetListener(listener);
    }

    void WarmUp(const QByteArray& page) override {
        // Once, and never over a page asked for.
        if (warmUp_ != WarmUpStep::None || !showing_.isEmpty()) return;
        warmUp_ = WarmUpStep::Page;
        // The page comes as a data: URL, which the page and the request filter each let
        // through once; the address expected only needs to be one.
        page_->Expect(QUrl(QStringLiteral("about:blank")));
        requests_->Expect(QUrl(), true);
        setContent(page, QStringLiteral("text/html;charset=") + QString::fromLatin1(kPageCharset));
    }

    void Show(const QUrl& address) override {
        // There is no going back: pages shown before are not kept for it.
        page_->history()->clear();
        showing_ = address;
        page_->Expect(address);
        page_->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);
        // For a page without a declared charset the engine guesses one from the content and
        // uses the default only when unsure: it reads a Chinese page as GBK (losing every
        // character GBK lacks) and a mostly Latin one as a Cyrillic code page. Given as
        // content with its charset, the page is read as written; the file's URL stays its
        // address, so its pictures and links resolve as they would from the file.
        if (IsPageFile(address)) {
            QFile file(address.toLocalFile());
            if (file.size() <= kLongestDataUrl && file.open(QIODevice::ReadOnly)) {
                const QByteArray page = file.readAll();
                if (page.toPercentEncoding().size() <= kLongestDataUrl) {
                    requests_->Expect(address, true);
                    setContent(
                        page,
                        QStringLiteral("text/html;charset=") + QString::fromLatin1(kPageCharset),
                        address);
                    return;
                }
            }
        }
        requests_->Expect(address, false);
        load(address);
    }

private:
    enum class WarmUpStep { None, Page, Blank, Done };

    void ExpectAndLoad(const QUrl& address) {
        page_->Expect(address);
        requests_->Expect(address, false);
        load(address);
    }

    QWebEngineProfile* profile_;
    PageRequests* requests_;
    ArticlePage* page_ = nullptr;
    PageViewListener* listener_ = nullptr;
    QUrl showing_;
    WarmUpStep warmUp_ = WarmUpStep::None;
};

}  // namespace
}  // namespace qelvora::qt

extern "C" Q_DECL_EXPORT qelvora::qt::PageView* QelvoraCreatePageView(QWidget* parent,
                                                                      QString* refusal) {
    // The engine hands its pages over through the shared OpenGL context and, in Qt 6.4, uses
    // it without looking whether there is one.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (shared == nullptr || !shared->isValid()) {
        if (refusal != nullptr) *refusal = QStringLiteral("no OpenGL context for the web engine");
        return nullptr;
    }
    // No exception may cross the C boundary.
    try {
        return new qelvora::qt::WebPageView(parent);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
