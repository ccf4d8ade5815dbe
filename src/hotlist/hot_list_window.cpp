/*
 * Handle routes each toolkit event either to the window's own routines or to a routine another
 * feature attached. Run skips an empty slot, so features may attach in any order or not at all.
 * RefreshPeriod and CanonicalInterval turn the interval box's text into the timer's period and
 * into the box's rewritten text. The copy and search actions all read the current row's word
 * column.
 */
#include "hotlist/hot_list_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "controls/hot_list_controls.h"
#include "http/address_encoding.h"
#include "http/service_addresses.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

namespace ui = hotlist_ui;

// Entries of 组合框1.
constexpr int kActionCopy = 0;
constexpr int kActionBaidu = 1;
constexpr int kActionWeibo = 2;
constexpr int kActionSpeedRead = 3;

// One minute in milliseconds, as a double so that the product in RefreshPeriod is computed in
// floating point.
constexpr double kMillisecondsPerMinute = 60000.0;

// Reserves once and appends the three parts, giving status messages such as 复制热点词[word]成功。 from
// its prefix, word and suffix.
Text Bracketed(std::string_view prefix, const Text& word, std::string_view suffix) {
    Text joined;
    joined.reserve(prefix.size() + word.size() + suffix.size());
    joined.append(prefix).append(word).append(suffix);
    return joined;
}

}  // namespace

HotListWindow::HotListWindow(Toolkit& ui) : ui_(ui) {}

bool HotListWindow::Handle(const Event& event) {
    const std::string& control = event.source.control;
    switch (event.kind) {
        case EventKind::Created:
            OnCreated();
            break;
        case EventKind::Moved:
            Run(moved_);
            break;
        case EventKind::CloseRequest:
            return ConfirmClose();
        case EventKind::TimerTick:
            if (control == ui::kTimer.control) Run(timerTick_);
            break;
        case EventKind::Click:
            if (control == ui::kAutoRefresh.control) ApplyAutoRefresh();
            break;
        case EventKind::DoubleClick:
            if (control == ui::kTree.control) Run(boardDoubleClick_);
            if (control == ui::kList.control) HotWordAction();
            break;
        case EventKind::RightClick:
            if (control == ui::kList.control) ShowMenu();
            break;
        case EventKind::MenuChosen:
            if (control == ui::kMenuCopy.control) CopyHotWord();
            if (control == ui::kMenuBaidu.control) SearchBaidu();
            if (control == ui::kMenuWeibo.control) SearchWeibo();
            // Every entry other than these three goes to the attached routine by its name; with no
            // routine attached, the entry is ignored.
            if (control != ui::kMenuCopy.control && control != ui::kMenuBaidu.control &&
                control != ui::kMenuWeibo.control && menuEntryChosen_) {
                menuEntryChosen_(control);
            }
            break;
        case EventKind::NotificationChosen:
            if (notificationChosen_) notificationChosen_(event.detail);
            break;
        case EventKind::FocusLost:
            if (control == ui::kInterval.control) NormaliseInterval();
            break;
        case EventKind::PageShown:  // the window has no browser
        case EventKind::LinkChosen:
            break;
    }
    // Every event kind other than CloseRequest reports true.
    return true;
}

void HotListWindow::AttachCreated(Routine routine) { created_ = std::move(routine); }
void HotListWindow::AttachMoved(Routine routine) { moved_ = std::move(routine); }
void HotListWindow::AttachBoardDoubleClick(Routine routine) {
    boardDoubleClick_ = std::move(routine);
}
void HotListWindow::AttachTimerTick(Routine routine) { timerTick_ = std::move(routine); }
void HotListWindow::AttachSpeedReadAction(Routine routine) {
    speedReadAction_ = std::move(routine);
}
void HotListWindow::AttachCloseConfirmed(Routine routine) { closeConfirmed_ = std::move(routine); }
void HotListWindow::AttachMenuShowing(Routine routine) { menuShowing_ = std::move(routine); }
void HotListWindow::AttachMenuEntryChosen(std::function<void(const std::string& entry)> routine) {
    menuEntryChosen_ = std::move(routine);
}
void HotListWindow::AttachNotificationChosen(
    std::function<void(const std::string& detail)> routine) {
    notificationChosen_ = std::move(routine);
}

void HotListWindow::OnCreated() {
    // The window opens centred; halving its left moves it aside for SpeedReadWindow.
    // Integer division truncates toward zero.
    ui_.SetLeft(ui::kWindow, ui_.Left(ui::kWindow) / 2);
    // The created routine runs after the window has moved aside, and before the tree's group is
    // selected and the timer is set.
    Run(created_);
    // The group "热点": no board is fetched at start.
    ui_.SetCurrentIndex(ui::kTree, 1);
    // The timer is set from the box's state at creation, so a box that starts checked with an
    // interval refreshes without a click.
    ApplyAutoRefresh();
}

void HotListWindow::ApplyAutoRefresh() {
    const bool checked = ui_.Checked(ui::kAutoRefresh);
    const Text interval = checked ? ui_.GetText(ui::kInterval) : Text{};
    ui_.SetTimerPeriod(ui::kTimer, RefreshPeriod(checked, interval));
}

void HotListWindow::NormaliseInterval() {
    const Text current = ui_.GetText(ui::kInterval);
    const Text canonical = CanonicalInterval(current);
    if (canonical != current) ui_.SetText(ui::kInterval, canonical);
}

void HotListWindow::HotWordAction() {
    switch (ui_.CurrentIndex(ui::kAction)) {
        case kActionCopy:
            CopyHotWord();
            break;
        case kActionBaidu:
            SearchBaidu();
            break;
        case kActionWeibo:
            SearchWeibo();
            break;
        case kActionSpeedRead:
            Run(speedReadAction_);
            break;
        default:  // the empty fifth entry, or none: nothing
            break;
    }
}

void HotListWindow::ShowMenu() {
    // The menu-showing routine runs first, so any entries it shows, hides or checks are already in
    // place when the menu appears.
    Run(menuShowing_);
    ui_.ShowPopupMenu(ui::kWindow, ui::kMenu);
}

void HotListWindow::CopyHotWord() {
    static const Text kPrefix = codepage::Utf8ToLocal("复制热点词[");
    static const Text kSuffix = codepage::Utf8ToLocal("]成功。");
    static const Text kNothingSelected = codepage::Utf8ToLocal("没有选中热点词。");
    // Copying the empty word would only wipe what the user had on the clipboard.
    if (ui_.CurrentIndex(ui::kList) < 0) {
        ui_.SetStatusText(ui::kStatusBar, kNothingSelected);
        return;
    }
    const Text word = CurrentHotWord();
    // When the clipboard cannot be set, the status bar is left unchanged and no success is
    // reported.
    if (!ui_.SetClipboardText(word)) return;
    ui_.SetStatusText(ui::kStatusBar, Bracketed(kPrefix, word, kSuffix));
}

void HotListWindow::SearchBaidu() {
    static const Text kService = codepage::Utf8ToLocal("百度搜索");
    OpenSearch(kService, &BaiduSearchAddress);
}

void HotListWindow::SearchWeibo() {
    static const Text kService = codepage::Utf8ToLocal("微博搜索");
    OpenSearch(kService, &WeiboSearchAddress);
}

void HotListWindow::OpenSearch(const Text& service,
                               std::string (*addressOf)(std::string_view hotWord)) {
    static const Text kOpened = codepage::Utf8ToLocal("已打开");
    static const Text kOpenedSuffix = codepage::Utf8ToLocal("]，请在浏览器查看。");
    static const Text kFailed = codepage::Utf8ToLocal("未能打开");
    static const Text kFailedSuffix = codepage::Utf8ToLocal("]，请检查默认浏览器。");
    const Text word = CurrentHotWord();
    // Example: with the service 百度搜索 and the word X, a success shows 已打开百度搜索[X]，请在浏览器查看。 and a
    // failure shows 未能打开百度搜索[X]，请检查默认浏览器。
    if (ui_.OpenUrl(addressOf(word))) {
        ui_.SetStatusText(ui::kStatusBar, Bracketed(kOpened + service + "[", word, kOpenedSuffix));
    } else {
        ui_.SetStatusText(ui::kStatusBar, Bracketed(kFailed + service + "[", word, kFailedSuffix));
    }
}

bool HotListWindow::ConfirmClose() {
    static const Text kQuestion = codepage::Utf8ToLocal("是否关闭此程序？");
    static const Text kTitle = codepage::Utf8ToLocal("温馨提示");
    const int answer =
        ui_.MessageBox(kQuestion, msgbox::kYesNo | msgbox::kIconQuestion, kTitle, ui::kWindow);
    // Any answer other than Yes keeps the window open and skips the close-confirmed routine.
    if (answer != msgbox::kResultYes) return false;
    Run(closeConfirmed_);
    return true;
}

// Runs the same routine as a confirmed close, but with no message box, so nothing waits on the
// user.
void HotListWindow::CloseWithoutAsking() { Run(closeConfirmed_); }

Text HotListWindow::CurrentHotWord() {
    return ui_.CellText(ui::kList, ui_.CurrentIndex(ui::kList), ui::kWordColumn);
}

int HotListWindow::RefreshPeriod(bool checked, std::string_view interval) {
    if (!checked) return 0;
    // Example: an interval of 2 gives 2 × 60000 = 120000 ms, and an interval of 40000 gives 2.4e9,
    // which is above the 32-bit maximum and so is returned as 2147483647.
    const double period =
        std::trunc(static_cast<double>(text::ToInteger(interval)) * kMillisecondsPerMinute);
    // An interval above 35791 minutes does not fit the timer's 32-bit period: it runs at the
    // longest one instead of wrapping to some unrelated (possibly negative) value.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    if (period >= kMax) return std::numeric_limits<std::int32_t>::max();
    // A negative interval that is large enough is held at the 32-bit minimum in the same way.
    if (period <= kMin) return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(period);
}

Text HotListWindow::CanonicalInterval(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a negative number so that the 64-bit minimum is reachable; digits
    // beyond the 64-bit range saturate.
    constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    // Reading stops at the first character that is not a digit: "+007abc" reads 7, and a lone sign
    // reads 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Checked before multiplying: when value*10 - digit would fall below the 64-bit minimum,
        // value stays at that minimum, and every later digit fails the same check again.
        if (value < (kMin64 + digit) / 10) {
            value = kMin64;
        } else {
            value = value * 10 - digit;
        }
    }
    // For a number without a minus sign, the saturated minimum becomes the maximum, because
    // negating it would overflow.
    if (!negative) value = value == kMin64 ? std::numeric_limits<std::int64_t>::max() : -value;

    constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
    value = std::clamp(value, kMin32, kMax32);
    // Examples: "" and "-0" both give the empty text, "99999999999" gives 2147483647, and "-5x"
    // gives "-5".
    return value == 0 ? Text{} : std::to_string(value);
}

std::string HotListWindow::BaiduSearchAddress(std::string_view hotWord) {
    return addresses::SearchBase() + "/s?wd=" + EncodeAddressPart(hotWord);
}

std::string HotListWindow::WeiboSearchAddress(std::string_view hotWord) {
    return addresses::WeiboBase() + "/weibo/" + EncodeAddressPart(hotWord);
}

// Every slot is called through here, so an unattached slot does nothing instead of throwing
// std::bad_function_call.
void HotListWindow::Run(const Routine& routine) {
    if (routine) routine();
}

}  // namespace qelvora
