#include "speedread/article_reader.h"

#include <utility>

#include "controls/speed_read_controls.h"
#include "http/http_request.h"
#include "http/raw_http_request.h"
#include "platform/codepage.h"
#include "speedread/article_extraction.h"
#include "speedread/article_page.h"
#include "speedread/todays_article_markup.h"

namespace qelvora {
namespace {

void TellIfCurrent(LatestWork& view, const Text& message, int flags) {
    // Shown from the worker: only this thread waits for the answer.
    if (!message.empty() && !view.Cancelled()) view.Ui().MessageBox(message, flags, {}, {});
}

// The pattern's cut, else today's markup; the pattern's failure stands only when today's
// markup holds nothing either.
template <typename TodaysCut>
Extraction OrTodaysMarkup(Extraction byPattern, const TodaysCut& todaysCut) {
    if (byPattern.failure.empty()) return byPattern;
    Text todays = todaysCut();
    if (todays.empty()) return byPattern;
    return {std::move(todays), {}};
}

}  // namespace

void ArticleReader(const Text& link, LatestWork& view, PageFiles& files) {
    static const Text kWriteFailed = codepage::Utf8ToLocal("错误~");
    Toolkit& ui = view.Ui();
    ui.SeedRandom();

    const Text address = ProbeRedirectLocation(link, view.StopToken());
    if (view.Cancelled()) return;
    HttpOptions options;
    options.Stop = view.StopToken();
    const Text article = HttpRequest(address, options);
    if (view.Cancelled()) return;

    const Extraction title = OrTodaysMarkup(ExtractArticleTitle(article, 1, 1),
                                            [&] { return TodaysArticleTitle(article); });
    TellIfCurrent(view, title.failure, msgbox::kIconError | msgbox::kOk);
    const Extraction body = OrTodaysMarkup(ExtractArticleContent(article, 1, 1),
                                           [&] { return TodaysArticleBody(article); });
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
