#pragma once
// What the speed-read tests share: an in-memory toolkit, fake services on the loopback
// address (the web search, the result links that redirect, the article pages), and pages
// filled from the templates of tests/data that the end-to-end tests fill too.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "platform/codepage.h"
#include "platform/fetch_sequence.h"
#include "platform/latest_work.h"
#include "support/data_file.h"
#include "support/loopback_server.h"
#include "support/memory_toolkit.h"
#include "support/page_template.h"

namespace qelvora::testing {

struct SearchResultFixture {
    std::string title;  // UTF-8
    std::string time;   // UTF-8; empty: the abstract names no time
    std::string link;
};

// One result per line, as the search serves them: the abstract block and the data
// attribute that holds the title and the link, in UTF-8 with a charset declaration; from
// tests/data/speedread/search_results.template.html and search_result.template.html.
inline std::string SearchResultPage(const std::vector<SearchResultFixture>& results) {
    std::string lines;
    for (const SearchResultFixture& result : results) {
        lines +=
            FilledTemplate("speedread/search_result.template.html", {{"title", result.title},
                                                                     {"link", result.link},
                                                                     {"time", result.time},
                                                                     {"abstract", "摘要文字"}}) +
            "\n";
    }
    return FilledTemplate("speedread/search_results.template.html",
                          {{"charset", "utf-8"}, {"results", lines}});
}

// An article page with its title block and a body on one line up to the sentence the
// platform closes its bodies with; UTF-8 with a charset declaration; from
// tests/data/speedread/article.template.html.
inline std::string ArticlePage(const std::string& title, const std::string& body) {
    return FilledTemplate("speedread/article.template.html",
                          {{"charset", "utf-8"}, {"title", title}, {"body", body}});
}

// Fake services answering by target; "/s" stands for every search whose own target has no
// reply.
// Unknown targets get a 404; a reply can also never come, or be held back until the test
// releases it.
class FakeServices {
public:
    struct Reply {
        int status = 200;
        std::vector<std::string> headerLines;
        std::string body;
        bool hang = false;  // never answered
        bool held = false;  // answered once released
    };

    FakeServices()
        : server_([this](const ReceivedRequest& request, LoopbackConnection& reply) {
              Serve(request, reply);
          }) {}
    // A reply still held would keep its connection, and so the server's end, waiting.
    ~FakeServices() { ReleaseAll(); }

    std::string Base() const { return server_.Url(""); }
    std::string Url(std::string_view path) const { return server_.Url(path); }
    LoopbackServer& Server() { return server_; }

    void SetReply(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    void Page(const std::string& path, const std::string& body) {
        SetReply(path, {200, {"Content-Type: text/html"}, body});
    }
    // The search's JSON form declares its charset in the response head only.
    void Json(const std::string& path, const std::string& body) {
        SetReply(path, {200, {"Content-Type: application/json; charset=utf-8"}, body});
    }
    void Redirect(const std::string& path, const std::string& location) {
        SetReply(path, {302, {"Location: " + location}, ""});
    }
    void Hang(const std::string& path) { SetReply(path, {200, {}, "", true}); }
    // The page is sent only once Release(path) is called; the request is read at once.
    void HoldPage(const std::string& path, const std::string& body) {
        SetReply(path, {200, {"Content-Type: text/html"}, body, false, true});
    }
    // Every reply held now or later goes out at once.
    void ReleaseAll() {
        std::lock_guard lock(mutex_);
        releasingAll_ = true;
        releasedChanged_.notify_all();
    }
    void Release(const std::string& path) {
        std::lock_guard lock(mutex_);
        released_.insert(path);
        releasedChanged_.notify_all();
    }

    std::vector<ReceivedRequest> RequestsFor(std::string_view pathPrefix) const {
        std::vector<ReceivedRequest> found;
        for (const ReceivedRequest& request : server_.Requests()) {
            if (request.target.rfind(pathPrefix, 0) == 0) found.push_back(request);
        }
        return found;
    }

private:
    void Serve(const ReceivedRequest& request, LoopbackConnection& reply) {
        Reply answer{404, {}, ""};
        {
            std::unique_lock lock(mutex_);
            auto it = replies_.find(request.target);
            // A search without a reply of its own gets the one for every search.
            if (it == replies_.end() && request.target.rfind("/s?", 0) == 0)
                it = replies_.find("/s");
            if (it != replies_.end()) answer = it->second;
            if (answer.held) {
                const std::string key = it->first;
                releasedChanged_.wait(lock,
                                      [&] { return releasingAll_ || released_.count(key) != 0; });
            }
        }
        if (answer.hang) {
            reply.Hang();
            return;
        }
        const char* reason = answer.status == 200 ? "OK" : answer.status == 302 ? "Found" : "Other";
        reply.Send(
            LoopbackServer::Response(answer.status, reason, answer.headerLines, answer.body));
    }

    std::mutex mutex_;
    std::condition_variable releasedChanged_;
    std::map<std::string, Reply> replies_;
    std::set<std::string> released_;
    bool releasingAll_ = false;
    LoopbackServer server_;  // last: stopped before the answers go
};

inline Text Local(std::string_view utf8) { return codepage::Utf8ToLocal(utf8); }

// The texts of the message boxes shown so far, in order.
inline std::vector<Text> BoxTexts(const MemoryToolkit& ui) {
    std::vector<Text> texts;
    for (const MessageBoxCall& box : ui.MessageBoxes()) texts.push_back(box.text);
    return texts;
}

// A recorded page or an expected file of tests/data, byte for byte.
inline Bytes ReadDataFile(const std::string& name) {
    std::optional<Bytes> bytes = ReadWholeFile(std::string(QELVORA_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or(Bytes{});
}

// A recorded page of tests/data whose links lead to the fake services: "{{base}}" in the
// file stands for their base.
inline std::string DataPageAt(const std::string& name, const std::string& base) {
    return WithBase(ReadDataFile(name), base);
}

// A page file the program writes, as tests/data records it: "{{style}}" stands for the page's
// style sheet, kept once in src/speedread/article_page_style.html (UTF-8, LF line ends) and
// written in local text with CR LF; "{{base}}" as in DataPageAt.
inline std::string ExpectedPageFile(const std::string& name, const std::string& base = "") {
    const std::optional<Bytes> sheet = ReadWholeFile(QELVORA_ARTICLE_PAGE_STYLE);
    EXPECT_TRUE(sheet.has_value()) << QELVORA_ARTICLE_PAGE_STYLE;
    const Text style = text::Replace(codepage::Utf8ToLocal(sheet.value_or("")), "\n", "\r\n");
    return text::Replace(DataPageAt(name, base), "{{style}}", style);
}

// A piece of work that is the latest of its sequence until the test supersedes it.
struct LatestWorkFixture {
    explicit LatestWorkFixture(Toolkit& ui)
        : sequence(std::make_shared<FetchSequence>()),
          ticket(sequence->Begin()),
          work(ui, sequence, ticket.generation, ticket.stop.get_token()) {}
    void Supersede() { sequence->Begin(); }

    std::shared_ptr<FetchSequence> sequence;
    FetchSequence::Ticket ticket;
    LatestWork work;
};

}  // namespace qelvora::testing
