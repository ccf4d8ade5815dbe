#pragma once
// What starts article searches and article views, and keeps them in order: the last search
// started decides the article list and starts the only article view that counts; the last
// article view started decides the browser. A superseded search or view has its transfers
// cancelled and never writes. Everything here is started on the window thread; the work
// itself runs on threads of its own.

#include <memory>
#include <string>

#include "platform/fetch_sequence.h"
#include "platform/toolkit.h"
#include "speedread/page_files.h"

namespace qelvora {

class ArticleSearches : public std::enable_shared_from_this<ArticleSearches> {
public:
    // searchBase: scheme, host and port of the web search, without a trailing slash.
    ArticleSearches(Toolkit& ui, std::string searchBase);

    // Searches for the hot word of HotListWindow's current row (empty with none: the bare
    // site restriction), as many articles as 编辑框2 of HotListWindow asks for.
    void HotWordArticleSearch();
    // Searches for the keyword of SpeedReadWindow's 编辑框1; an empty keyword does nothing
    // at all.
    void KeywordArticleSearch();
    // Shows the article of the article list's current row (none selected: an empty link).
    void OpenCurrentArticle();
    // Program end: nothing begun so far writes again.
    void CancelAll();

    PageFiles& Files() { return files_; }

private:
    void StartSearch(const Text& word);

    Toolkit& ui_;
    std::string searchBase_;
    std::shared_ptr<FetchSequence> searches_ = std::make_shared<FetchSequence>();
    std::shared_ptr<FetchSequence> views_ = std::make_shared<FetchSequence>();
    PageFiles files_;
};

}  // namespace qelvora
