#include "speedread/article_reader.h"

#include "http/http_request.h"
#include "http/raw_http_request.h"
#include "platform/codepage.h"
#include "speedread/article_extraction.h"
#include "speedread/article_page.h"
#include "speedread/speed_read_controls.h"

namespace qelvora {
namespace {

void TellIfCurrent(LatestWork& view, const Text& message, int flags) {
    // Shown from the worker: only this thread waits for the answer.
    if (!message.empty() && !view.Cancelled()) view.Ui().MessageBox(message, flags, {}, {});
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

    const Extraction title = ExtractArticleTitle(article, 1, 1);
    TellIfCurrent(view, title.failure, msgbox::kIconError | msgbox::kOk);
    const Extraction body = ExtractArticleContent(article, 1, 1);
    TellIfCurrent(view, body.failure, msgbox::kIconError | msgbox::kOk);
    if (view.Cancelled()) return;

    const std::optional<std::string> path = files.Write(ui, ArticlePageText(title.text, body.text));
    if (!path) {
        TellIfCurrent(view, kWriteFailed, msgbox::kOk);
        return;
    }
    view.Run([&] { ui.SetAddress(speedread_ui::kBrowser, *path); });
}

}  // namespace qelvora
