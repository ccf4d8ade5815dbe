#include "speedread/article_searches.h"

#include <cstdint>
#include <utility>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "platform/latest_work.h"
#include "speedread/article_reader.h"
#include "speedread/article_search.h"

namespace qelvora {
namespace {

// Starts body as the latest work of sequence, with the writes that count only while it is.
template <typename Body>
void StartLatest(Toolkit& ui, std::shared_ptr<FetchSequence> sequence, FetchSequence::Ticket ticket,
                 Body body) {
    const std::uint64_t generation = ticket.generation;
    StartLatestWork(ui, std::move(ticket),
                    [&ui, sequence = std::move(sequence), generation,
                     body = std::move(body)](std::stop_token stop) {
                        LatestWork work(ui, sequence, generation, std::move(stop));
                        body(work);
                    });
}

}  // namespace

ArticleSearches::ArticleSearches(Toolkit& ui, std::string searchBase)
    : ui_(ui), searchBase_(std::move(searchBase)) {}

void ArticleSearches::HotWordArticleSearch() {
    const int row = ui_.CurrentIndex(hotlist_ui::kList);
    StartSearch(ui_.CellText(hotlist_ui::kList, row, hotlist_ui::kWordColumn));
}

void ArticleSearches::KeywordArticleSearch() {
    const Text keyword = ui_.GetText(speedread_ui::kKeyword);
    if (keyword.empty()) return;
    StartSearch(keyword);
}

void ArticleSearches::StartSearch(const Text& word) {
    // The inputs are read now, on the window thread, so the search is for what the user
    // asked for when they asked.
    const std::string address =
        ArticleSearchAddress(searchBase_, word, ui_.GetText(hotlist_ui::kArticleCount));
    // A view begun before this search no longer counts: this search opens its own.
    views_->CancelAll();
    StartLatest(ui_, searches_, searches_->Begin(),
                [address, self = shared_from_this()](LatestWork& search) {
                    ArticleSearch(address, search, [&self] { self->OpenCurrentArticle(); });
                });
}

void ArticleSearches::OpenCurrentArticle() {
    FetchSequence::Ticket ticket = views_->Begin();
    // The row is read once, when the view begins; the view works on its link to the end.
    const int row = ui_.CurrentIndex(speedread_ui::kArticles);
    const Text link = ui_.CellText(speedread_ui::kArticles, row, speedread_ui::kLinkColumn);
    StartLatest(ui_, views_, std::move(ticket),
                [link, self = shared_from_this()](LatestWork& view) {
                    ArticleReader(link, view, self->files_);
                });
}

void ArticleSearches::CancelAll() {
    searches_->CancelAll();
    views_->CancelAll();
}

}  // namespace qelvora
