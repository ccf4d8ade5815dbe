/*
 * Builds the search address for the article platform and turns a fetched result page into rows of
 * SpeedReadWindow's article list. ArticleSearch fetches on the worker thread and returns early
 * when its search was superseded. It then hands the page to ParseArticleResults, which cuts the
 * results before posting one window-thread slot that refills the list and opens the first article.
 */
#include "speedread/article_search.h"

#include "http/address_encoding.h"
#include "http/http_request.h"
#include "platform/codepage.h"
#include "speedread/article_results.h"
#include "speedread/speed_read_controls.h"

namespace qelvora {

namespace ui = speedread_ui;

std::string ArticleSearchAddress(const std::string& searchBase, const Text& word,
                                 const Text& count) {
    std::string address = searchBase;
    // %3A and %20 are the colon and space of the query "site:baijiahao.baidu.com word", so the
    // host restriction and the encoded word reach the service as one search.
    address.append("/s?ie=UTF-8&wd=site%3A")
        .append(kArticlePlatformHost)
        .append("%20")
        .append(EncodeAddressPart(word))
        .append("&rn=")
        .append(EncodeAddressPart(count));
    return address;
}

int ParseArticleResults(const Text& page, LatestWork& search,
                        const std::function<void()>& openFirst) {
    static const Text kReadFailed = codepage::Utf8ToLocal("读取失败！");
    // Cut on the worker; the window thread only fills cells.
    const ArticleResults results = CutArticleResults(page);
    const bool filled = search.Run([&] {
        Toolkit& screen = search.Ui();
        screen.DeleteAllRows(ui::kArticles);
        // With no match the list stays empty and nothing is selected or opened; the failure box
        // comes after the slot.
        if (results.matches == 0) return;
        for (const ArticleResult& result : results.rows) {
            const int r = screen.InsertRow(ui::kArticles);
            // Numbers come from the row index, so they run 1, 2, 3 over kept rows even when
            // results without a time were skipped.
            screen.SetCellText(ui::kArticles, r, ui::kNumberColumn, std::to_string(r + 1));
            screen.SetCellText(ui::kArticles, r, ui::kTitleColumn, result.title);
            screen.SetCellText(ui::kArticles, r, ui::kLinkColumn, result.link);
            screen.SetCellText(ui::kArticles, r, ui::kTimeColumn, result.time);
        }
        // Also with no row (no result had a time): the reader then finds no link.
        screen.SetCurrentIndex(ui::kArticles, 0);
        if (openFirst) openFirst();
    });
    // The box depends on the slot having run, so a superseded search tells nothing.
    if (filled && results.matches == 0) {
        search.Ui().MessageBox(kReadFailed, msgbox::kIconError | msgbox::kOk, {}, {});
    }
    return results.matches;
}

void ArticleSearch(const std::string& address, LatestWork& search,
                   const std::function<void()>& openFirst) {
    HttpOptions options;
    options.Stop = search.StopToken();
    const Text page = HttpRequest(address, options);
    // A superseded search leaves the list as it was.
    if (search.Cancelled()) return;
    ParseArticleResults(page, search, openFirst);
}

}  // namespace qelvora
