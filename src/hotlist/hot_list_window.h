#pragma once
// HotListWindow's event handling: creation, the auto-refresh switch and the refresh timer's
// period, the hot-word actions that stay inside this window (copy, Baidu and Weibo search),
// the pop-up menu and the confirmation before closing. Other features attach their routines
// to this window's events through the Attach* slots; an empty slot does nothing.

#include <functional>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora {

class HotListWindow : public EventHandler {
public:
    using Routine = std::function<void()>;

    explicit HotListWindow(Toolkit& ui);

    // Dispatches by event kind and control name (hot_list_controls.h). For CloseRequest the
    // result says whether the close may go ahead.
    bool Handle(const Event& event) override;

    // --- Routines other features attach to this window's events ---
    // The window's creation, once it has moved aside and before the tree's group is
    // selected: where the program loads SpeedReadWindow, which places itself beside it.
    void AttachCreated(Routine routine);
    // Every window move, and once right after the window-created routine.
    void AttachMoved(Routine routine);
    // Double-click on 树型框1 (board selection).
    void AttachBoardDoubleClick(Routine routine);
    // Every elapsed period of 时钟1 (timer refresh).
    void AttachTimerTick(Routine routine);
    // Hot-word double-click while 组合框1 is on entry 3 (直接阅读).
    void AttachSpeedReadAction(Routine routine);
    // The close was confirmed with Yes; runs before the window closes.
    void AttachCloseConfirmed(Routine routine);
    // Right before the pop-up menu shows, so that its entries can say what they will do.
    void AttachMenuShowing(Routine routine);
    // An entry of the pop-up menu other than this window's own three, by its name.
    void AttachMenuEntryChosen(std::function<void(const std::string& entry)> routine);
    // A notification the program showed was chosen, with the detail it was given.
    void AttachNotificationChosen(std::function<void(const std::string& detail)> routine);

    // --- The window's own routines ---
    void OnCreated();
    // Sets 时钟1 from 选择框1 and 编辑框1.
    void ApplyAutoRefresh();
    // Rewrites 编辑框1 in its canonical form when it loses the focus.
    void NormaliseInterval();
    // Runs the action chosen in 组合框1 on the current hot word.
    void HotWordAction();
    void ShowMenu();
    // With no current row the clipboard is left alone and the status bar says so.
    void CopyHotWord();
    void SearchBaidu();
    void SearchWeibo();
    // Opens the address made from the current hot word and reports in the status bar whether
    // the service (local text, such as "百度搜索") could be opened.
    void OpenSearch(const Text& service, std::string (*addressOf)(std::string_view hotWord));
    // Asks the user; true when the close may go ahead.
    bool ConfirmClose();
    // The program is asked to end from outside (a signal): what a confirmed close does runs,
    // without the question.
    void CloseWithoutAsking();

    // Column 1 of the list's current row; empty with no current row.
    Text CurrentHotWord();

    // --- Rules of the window, free of the toolkit ---
    // checked: ToInteger(interval) minutes in milliseconds, truncated toward zero and held
    // within the 32-bit range (a longer interval runs at the longest period there is);
    // unchecked: 0.
    static int RefreshPeriod(bool checked, std::string_view interval);
    // The interval box's canonical form: leading digits with an optional sign read as a
    // 64-bit whole number (no digits: 0), clamped to the 32-bit range, in plain decimal,
    // except that 0 is the empty text.
    static Text CanonicalInterval(std::string_view text);
    // The Baidu web-search and Weibo search addresses for a hot word (local text); the word
    // is percent-encoded as UTF-8 so that no character of it can change the address.
    static std::string BaiduSearchAddress(std::string_view hotWord);
    static std::string WeiboSearchAddress(std::string_view hotWord);

private:
    static void Run(const Routine& routine);

    Toolkit& ui_;
    Routine created_;
    Routine moved_;
    Routine boardDoubleClick_;
    Routine timerTick_;
    Routine speedReadAction_;
    Routine closeConfirmed_;
    Routine menuShowing_;
    std::function<void(const std::string&)> menuEntryChosen_;
    std::function<void(const std::string&)> notificationChosen_;
};

}  // namespace qelvora
