#pragma once
// SpeedReadWorkers: the running workers of speed-reading, article searches
// (ArticleSearchWorker) and article views (ArticleReader); what starts them and keeps them in
// order, and the page files the views write. The last search started decides the article list
// and starts the only article view that counts; the last article view started decides the
// browser. A superseded search or view has its transfers cancelled and never writes.
// Everything here is started on the window thread; the work itself runs on threads of its own.
//
// While the latest search or view runs, SpeedReadWindow shows a sign of work ("正在搜索…",
// "正在读取…"; a search's outweighs a view's). It ends when the work ends, however it ends,
// and before a box telling the work's outcome is shown. Every box the work shows is owned by
// SpeedReadWindow.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/fetch_sequence.h"
#include "platform/toolkit.h"
#include "speedread/page_files.h"

namespace qelvora {

class SpeedReadWorkers : public std::enable_shared_from_this<SpeedReadWorkers> {
public:
    // searchBase: scheme, host and port of the web search, without a trailing slash.
    SpeedReadWorkers(Toolkit& ui, std::string searchBase);

    // Searches for the hot word of HotListWindow's current row (empty with none: the bare
    // site restriction), as many articles as 编辑框2 of HotListWindow asks for.
    void HotWordArticleSearch();
    // Searches for the keyword of SpeedReadWindow's 编辑框1; an empty keyword does nothing
    // at all.
    void KeywordArticleSearch();
    // Shows the article of the article list's current row (none selected: an empty link).
    void OpenCurrentArticle();
    // Program end: nothing begun so far writes again, and the sign of work goes.
    void CancelAll();

    PageFiles& Files() { return files_; }

private:
    enum class Work { Search, View };
    class WorkUi;

    void StartSearch(const Text& word);
    // Starts body on a thread of its own as the work the ticket stands for.
    template <typename Body>
    void Start(Work kind, std::shared_ptr<FetchSequence> sequence, FetchSequence::Ticket ticket,
               Body body);
    // The work of that kind and generation has ended, or has come to the box that tells how:
    // its sign goes, unless newer work of its kind has begun since.
    void WorkEnded(Work kind, std::uint64_t generation);
    // Window thread: the sign for the work now running.
    void ShowWorkSign();

    Toolkit& ui_;
    std::string searchBase_;
    std::shared_ptr<FetchSequence> searches_ = std::make_shared<FetchSequence>();
    std::shared_ptr<FetchSequence> views_ = std::make_shared<FetchSequence>();
    PageFiles files_;

    // The generations whose sign stands (0: none), and the sign last shown.
    std::mutex signMutex_;
    std::uint64_t searching_ = 0;
    std::uint64_t reading_ = 0;
    Text signShown_;
};

}  // namespace qelvora
