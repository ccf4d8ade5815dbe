#include "speedread/article_reader.h"

#include <utility>

#include "controls/speed_read_controls.h"
#include "http/http_request.h"
#include "http/raw_http_request.h"
#include "http/request_address.h"
#include "platform/codepage.h"
#include "speedread/article_extraction.h"
#include "speedread/article_module_markup.h"
#include "speedread/article_page.h"
#include "speedread/search_request.h"

namespace qelvora {
namespace {

void TellIfCurrent(LatestWork& view, const Text& message, int flags) {
    // Shown from the worker, owned by the window it speaks for: only this thread waits for
    // the answer.
    if (!message.empty() && !view.Cancelled()) {
        view.Ui().MessageBox(message, flags, {}, speedread_ui::kWindow);
    }
}

// The pattern's cut, else the module markup's; the pattern's failure stands only when the
// module markup holds nothing either.
template <typename ModuleCut>
Extraction OrModuleMarkup(Extraction byPattern, const ModuleCut& moduleCut) {
    if (byPattern.failure.empty()) return byPattern;
    Text byModule = moduleCut();
    if (byModule.empty()) return byPattern;
    return {std::move(byModule), {}};
}

bool IsSuccessStatus(const Text& status) {
    const auto code = text::ToInteger(status);
    return code >= 200 && code <= 299;
}

// A status line names a response that arrived; the transfer's own failures are numbered
// from 700 on, and an empty text means no response was read.
bool IsResponseStatus(const Text& status) {
    const auto code = text::ToInteger(status);
    return code >= 100 && code <= 599;
}

}  // namespace

Text ArticleAddress(const Text& link, const Text& location) {
    if (location.empty()) return link;
    // The value's bytes as the server sent them, each one outside ASCII percent-encoded as it
    // stands: they are already the target's bytes, in no code page of ours. A fragment is
    // never sent.
    const Text target = location.substr(0, location.find('#'));
    return ResolveLocation(link, EncodeRequestTarget(target));
}

ArticleRead ReadArticle(const Text& link, std::stop_token stop) {
    static const Text kTooLarge = codepage::Utf8ToLocal("文章过大，无法显示");
    ArticleRead read;
    const Text address = ArticleAddress(link, ProbeRedirectLocation(link, stop));
    if (stop.stop_requested()) return read;
    Text status;
    bool tooLarge = false;
    HttpOptions options;
    options.StatusText = &status;
    options.BodyTooLarge = &tooLarge;
    options.Exchange.Stop = stop;
    const Text article = HttpRequest(address, options);
    if (stop.stop_requested()) return read;
    // What could not be fetched is said once, as what happened: no pattern is to blame.
    if (tooLarge || !IsResponseStatus(status)) {
        read.failure = tooLarge ? kTooLarge : status;
        return read;
    }

    read.title = OrModuleMarkup(ExtractArticleTitle(article, 1, 1),
                                [&] { return ArticleModuleTitle(article); });
    read.body = OrModuleMarkup(ExtractArticleContent(article, 1, 1),
                               [&] { return ArticleModuleBody(article); });
    // An error page that holds no article is the answer's failure, not the patterns'.
    if (!IsSuccessStatus(status) && !read.title.failure.empty() && !read.body.failure.empty()) {
        read.failure = status;
    }
    return read;
}

void ArticleReader(const Text& link, LatestWork& view, PageFiles& files) {
    static const Text kWriteFailed = codepage::Utf8ToLocal("错误~");
    Toolkit& ui = view.Ui();
    ui.SeedRandom();

    const ArticleRead read = ReadArticle(link, view.StopToken());
    if (view.Cancelled()) return;
    if (!read.failure.empty()) {
        TellIfCurrent(view, read.failure, msgbox::kIconError | msgbox::kOk);
        return;
    }
    const Extraction& title = read.title;
    const Extraction& body = read.body;
    TellIfCurrent(view, title.failure, msgbox::kIconError | msgbox::kOk);
    TellIfCurrent(view, body.failure, msgbox::kIconError | msgbox::kOk);
    if (view.Cancelled()) return;

    const std::optional<std::string> path = files.Write(ui, ArticlePageText(title.text, body.text));
    if (!path) {
        TellIfCurrent(view, kWriteFailed, msgbox::kOk);
        return;
    }
    const bool handedOver = view.Run([&] {
        files.Loading(ui, *path);
        ui.SetAddress(speedread_ui::kBrowser, *path);
    });
    // Superseded after writing: nothing will show this page.
    if (!handedOver) files.Release(ui, *path);
}

}  // namespace qelvora
