#include "speedread/speed_read_workers.h"

#include <utility>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "platform/codepage.h"
#include "platform/forwarding_toolkit.h"
#include "platform/latest_work.h"
#include "speedread/article_reader.h"
#include "speedread/article_search_worker.h"

namespace qelvora {

// The windows as one search or view sees them: the boxes it shows speak for SpeedReadWindow,
// and tell the work's outcome, so its sign of work goes before one is shown.
class SpeedReadWorkers::WorkUi : public ForwardingToolkit {
public:
    WorkUi(Toolkit& ui, std::shared_ptr<SpeedReadWorkers> workers, Work kind,
           std::uint64_t generation)
        : ForwardingToolkit(ui),
          workers_(std::move(workers)),
          kind_(kind),
          generation_(generation) {}

    int MessageBox(const Text& text, int flags, const Text& title,
                   const std::string& owner) override {
        Inner().RunOnWindowThread([this] { workers_->WorkEnded(kind_, generation_); });
        return Inner().MessageBox(text, flags, title,
                                  owner.empty() ? speedread_ui::kWindow : owner);
    }

private:
    std::shared_ptr<SpeedReadWorkers> workers_;
    Work kind_;
    std::uint64_t generation_;
};

SpeedReadWorkers::SpeedReadWorkers(Toolkit& ui, std::string searchBase)
    : ui_(ui), searchBase_(std::move(searchBase)) {}

void SpeedReadWorkers::HotWordArticleSearch() {
    const int row = ui_.CurrentIndex(hotlist_ui::kList);
    StartSearch(ui_.CellText(hotlist_ui::kList, row, hotlist_ui::kWordColumn));
}

void SpeedReadWorkers::KeywordArticleSearch() {
    const Text keyword = ui_.GetText(speedread_ui::kKeyword);
    if (keyword.empty()) return;
    StartSearch(keyword);
}

template <typename Body>
void SpeedReadWorkers::Start(Work kind, std::shared_ptr<FetchSequence> sequence,
                             FetchSequence::Ticket ticket, Body body) {
    const std::uint64_t generation = ticket.generation;
    {
        std::lock_guard lock(signMutex_);
        (kind == Work::Search ? searching_ : reading_) = generation;
    }
    ShowWorkSign();
    const bool started = StartLatestWork(
        ui_, std::move(ticket),
        [kind, sequence = std::move(sequence), generation, self = shared_from_this(),
         body = std::move(body)](std::stop_token stop) {
            WorkUi ui(self->ui_, self, kind, generation);
            LatestWork work(ui, sequence, generation, std::move(stop));
            body(work);
            // Done or failed. Whatever superseded or stopped it has dealt with its sign.
            if (!work.Cancelled()) {
                self->ui_.RunOnWindowThread([&] { self->WorkEnded(kind, generation); });
            }
        });
    if (!started) WorkEnded(kind, generation);
}

void SpeedReadWorkers::StartSearch(const Text& word) {
    // The inputs are read now, on the window thread, so the search is for what the user
    // asked for when they asked.
    const std::string address =
        ArticleSearchAddress(searchBase_, word, ui_.GetText(hotlist_ui::kArticleCount));
    // A view begun before this search no longer counts: this search opens its own.
    views_->CancelAll();
    {
        std::lock_guard lock(signMutex_);
        reading_ = 0;
    }
    FetchSequence::Ticket ticket = searches_->Begin();
    const std::uint64_t generation = ticket.generation;
    Start(Work::Search, searches_, std::move(ticket),
          [address, generation, self = shared_from_this()](LatestWork& search) {
              ArticleSearchWorker(address, search, [&self, generation] {
                  // The results are listed: what is left is the first article's view, whose
                  // sign takes over without a gap.
                  self->OpenCurrentArticle();
                  self->WorkEnded(Work::Search, generation);
              });
          });
}

void SpeedReadWorkers::OpenCurrentArticle() {
    FetchSequence::Ticket ticket = views_->Begin();
    // The row is read once, when the view begins; the view works on its link to the end.
    const int row = ui_.CurrentIndex(speedread_ui::kArticles);
    const Text link = ui_.CellText(speedread_ui::kArticles, row, speedread_ui::kLinkColumn);
    Start(Work::View, views_, std::move(ticket),
          [link, self = shared_from_this()](LatestWork& view) {
              ArticleReader(link, view, self->files_);
          });
}

void SpeedReadWorkers::CancelAll() {
    searches_->CancelAll();
    views_->CancelAll();
    {
        std::lock_guard lock(signMutex_);
        searching_ = 0;
        reading_ = 0;
    }
    ShowWorkSign();
}

void SpeedReadWorkers::WorkEnded(Work kind, std::uint64_t generation) {
    {
        std::lock_guard lock(signMutex_);
        std::uint64_t& running = kind == Work::Search ? searching_ : reading_;
        if (running != generation) return;
        running = 0;
    }
    ShowWorkSign();
}

void SpeedReadWorkers::ShowWorkSign() {
    static const Text kSearching = codepage::Utf8ToLocal("正在搜索…");
    static const Text kReading = codepage::Utf8ToLocal("正在读取…");
    Text sign;
    {
        std::lock_guard lock(signMutex_);
        sign = searching_ != 0 ? kSearching : reading_ != 0 ? kReading : Text();
        if (sign == signShown_) return;
        signShown_ = sign;
    }
    ui_.SetWorkSign(speedread_ui::kWindow, sign);
}

}  // namespace qelvora
