// The page view module: a Qt WebEngine view behind the PageView interface. Built as a shared
// module of its own and loaded only when the first page is shown, so that the program's start
// neither loads nor links the web engine. The loader makes the shared OpenGL context the engine
// needs, where it can, before it loads the module.
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <new>

#include "qt/page_fonts.h"
#include "qt/page_view.h"

namespace qelvora::qt {
namespace {

// The page files the program writes are in the local code page and declare no charset.
constexpr char kPageCharset[] = "GB18030";

// setContent() hands the page to the engine as a percent-encoded data: URL, which the engine
// refuses beyond two mebibytes.
constexpr qsizetype kLongestDataUrl = 2 * 1024 * 1024 - 1024;

bool IsPageFile(const QUrl& address) {
    if (!address.isLocalFile()) return false;
    const QString suffix = QFileInfo(address.toLocalFile()).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

class WebPageView final : public QWebEngineView, public PageView {
public:
    explicit WebPageView(QWidget* parent)
        : QWebEngineView(parent),
          // Off the record: no cache, cookies or history written to disk.
          profile_(new QWebEngineProfile(this)) {
        QWebEngineSettings* settings = profile_->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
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
        page_ = new QWebEnginePage(profile_, this);
        setPage(page_);
        // The window shows its own menu instead of the engine's.
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

    ~WebPageView() override {
        // A profile must outlive its pages, and children are deleted in the order they were
        // made: the page goes first, by hand.
        delete page_;
    }

    QWidget* Widget() override { return this; }

    void Show(const QUrl& address) override {
        // There is no going back: pages shown before are not kept for it.
        page_->history()->clear();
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
                    setContent(
                        page,
                        QStringLiteral("text/html;charset=") + QString::fromLatin1(kPageCharset),
                        address);
                    return;
                }
            }
        }
        load(address);
    }

private:
    QWebEngineProfile* profile_;
    QWebEnginePage* page_ = nullptr;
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
