#include "speedread/article_search_worker.h"

#include "controls/speed_read_controls.h"
#include "http/address_encoding.h"
#include "platform/codepage.h"
#include "speedread/json_article_results.h"
#include "speedread/search_request.h"
#include "speedread/search_verification.h"

namespace qelvora {
namespace {

namespace ui = speedread_ui;

bool AsksForVerification(const SearchAnswer& answer) {
    return answer.verificationRedirect || IsVerificationPage(answer.page);
}

// A response with a 2xx status arrived: its page is the search's answer. Anything else is a
// failure of the search, named by its status line or numbered text.
bool Arrived(const SearchAnswer& answer) {
    const auto code = text::ToInteger(answer.status);
    return code >= 200 && code <= 299;
}

}  // namespace

std::string ArticleSearchAddress(const std::string& searchBase, const Text& word,
                                 const Text& count) {
    std::string address = searchBase;
    address.append("/s?ie=UTF-8&wd=site%3A")
        .append(kArticlePlatformHost)
        .append("%20")
        .append(EncodeAddressPart(word))
        .append("&rn=")
        .append(EncodeAddressPart(count));
    return address;
}

int ShowArticleResults(const SearchFindings& findings, LatestWork& search,
                       const std::function<void()>& openFirst) {
    static const Text kReadFailed = codepage::Utf8ToLocal("读取失败！");
    static const Text kVerificationAsked =
        codepage::Utf8ToLocal("搜索服务要求安全验证，请稍后再试");
    const ArticleResults& results = findings.results;
    const bool filled = search.Run([&] {
        Toolkit& screen = search.Ui();
        screen.DeleteAllRows(ui::kArticles);
        // Set or cleared by every search that reaches the list, so it never outlives the
        // search it explains.
        screen.SetPlaceholderText(
            ui::kArticles, findings.verificationAsked ? kVerificationAsked : findings.failure);
        if (results.matches == 0) return;
        for (const ArticleResult& result : results.rows) {
            const int r = screen.InsertRow(ui::kArticles);
            screen.SetCellText(ui::kArticles, r, ui::kNumberColumn, std::to_string(r + 1));
            screen.SetCellText(ui::kArticles, r, ui::kTitleColumn, result.title);
            screen.SetCellText(ui::kArticles, r, ui::kLinkColumn, result.link);
            screen.SetCellText(ui::kArticles, r, ui::kTimeColumn, result.time);
        }
        // Also with no row (no result had a time): the reader then finds no link.
        screen.SetCurrentIndex(ui::kArticles, 0);
        if (openFirst) openFirst();
    });
    if (filled && results.matches == 0) {
        search.Ui().MessageBox(kReadFailed, msgbox::kIconError | msgbox::kOk, {}, ui::kWindow);
    }
    return results.matches;
}

int ParseArticleResults(const Text& page, LatestWork& search,
                        const std::function<void()>& openFirst) {
    // Cut on the worker; the window thread only fills cells.
    return ShowArticleResults({CutArticleResults(page)}, search, openFirst);
}

void ArticleSearchWorker(const std::string& address, LatestWork& search,
                         const std::function<void()>& openFirst) {
    SearchCookies cookies;
    const SearchAnswer answer = SearchRequest(address, search.StopToken(), cookies);
    if (search.Cancelled()) return;
    SearchFindings findings{CutArticleResults(answer.page)};
    // A page that holds results is read whatever else it says: the verification's words can
    // stand in a result's title.
    if (findings.results.matches == 0) {
        if (AsksForVerification(answer)) {
            findings.verificationAsked = true;
        } else if (!Arrived(answer)) {
            // The JSON form would meet the same failure: one request, and the failure named.
            findings.failure = answer.status;
        } else {
            const SearchAnswer json =
                SearchRequest(JsonSearchAddress(address), search.StopToken(), cookies);
            if (search.Cancelled()) return;
            findings.results = CutJsonArticleResults(json.page);
            findings.verificationAsked = findings.results.matches == 0 && AsksForVerification(json);
            if (findings.results.matches == 0 && !Arrived(json)) findings.failure = json.status;
        }
    }
    ShowArticleResults(findings, search, openFirst);
}

}  // namespace qelvora
