#pragma once
// What the board selection tests share: a tree of four boards, a loopback board service
// answering each request target as the test tells it, and a BoardSelection pointed at it.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "hot_list_fixture.h"
#include "hotlist/board_selection.h"
#include "support/board_page.h"
#include "support/loopback_server.h"

namespace qelvora::testing {

// 树型框1 items (pre-order indexes) of the fixture's tree.
constexpr int kRootItem = 0;
constexpr int kGroupItem = 1;     // 热点
constexpr int kBoard1Item = 2;    // 实时热点 = 1, counterpart tab realtime
constexpr int kBoard341Item = 3;  // 今日热点 = 341, counterpart tab realtime
constexpr int kBoard62Item = 4;   // 网络游戏 = 62, whose counterpart the service retired

// An old board page listing words ranked 1, 2, ..., each rising.
inline std::string Page(std::vector<std::string> words) {
    std::vector<HotWordFixture> hotWords;
    for (size_t i = 0; i < words.size(); ++i) {
        HotWordFixture hotWord;
        hotWord.rank = std::to_string(i + 1);
        hotWord.word = words[i];
        hotWord.trend = "rise";
        hotWord.searchIndex = std::to_string(100 * (i + 1));
        hotWords.push_back(hotWord);
    }
    return BoardPage(hotWords);
}

class BoardSelectionTest : public HotListTest {
public:
    struct Answer {
        int status = 200;
        std::string reason = "OK";
        std::string body{};
        bool hang = false;
        std::string contentType = "text/html";
    };

protected:
    void SetUp() override {
        ui_.AddTreeItem(hotlist_ui::kTree, Local("Qelvora单"), 0);
        ui_.AddTreeItem(hotlist_ui::kTree, Local("热点"), 0);
        ui_.AddTreeItem(hotlist_ui::kTree, Local("实时热点"), 1);
        ui_.AddTreeItem(hotlist_ui::kTree, Local("今日热点"), 341);
        ui_.AddTreeItem(hotlist_ui::kTree, Local("网络游戏"), 62);
        ui_.SetCurrentIndex(hotlist_ui::kTree, kBoard1Item);
        ui_.ClearLog();
    }

    void Serve(const std::string& target, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[target] = std::move(answer);
    }

    void Answer_(const ReceivedRequest& request, LoopbackConnection& reply) {
        Answer answer;
        {
            std::lock_guard lock(mutex_);
            auto it = answers_.find(request.target);
            answer = it != answers_.end() ? it->second : Answer{404, "Not Found", ""};
        }
        if (answer.hang) {
            reply.Hang();
            hangEnded_ = true;
            return;
        }
        reply.Send(LoopbackServer::Response(answer.status, answer.reason,
                                            {"Content-Type: " + answer.contentType}, answer.body));
    }

    std::vector<std::string> RequestTargets() const {
        std::vector<std::string> targets;
        for (const auto& request : server_.Requests()) targets.push_back(request.target);
        return targets;
    }
    std::vector<Text> Words() const {
        std::vector<Text> words;
        for (const auto& row : ListRows()) words.push_back(row[1]);
        return words;
    }
    Text Caption() { return ui_.GetText(hotlist_ui::kWindowRef); }

    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::atomic<bool> hangEnded_{false};
    LoopbackServer server_{[this](const ReceivedRequest& request, LoopbackConnection& reply) {
        Answer_(request, reply);
    }};
    BoardSelection selection_{ui_, colours_, server_.Url("")};
};

}  // namespace qelvora::testing
