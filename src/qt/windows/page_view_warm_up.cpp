#include "qt/windows/page_view_warm_up.h"

#include <QEvent>
#include <string>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "platform/codepage.h"
#include "qt/toolkit/browser_area.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/report_list.h"
#include "speedread/article_page.h"

namespace qelvora::qt {
namespace {

// Watches the list's viewport until it paints rows. The area's warm-up waits for the event
// loop to be idle: that paint and whatever else is waiting finish first.
class FirstBoardWatch final : public QObject {
public:
    FirstBoardWatch(QtToolkit& toolkit, ReportList* list)
        : QObject(list), toolkit_(toolkit), list_(list) {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && list_->rowCount() > 0) {
            seen_ = true;
            watched->removeEventFilter(this);
            WarmUp();
            deleteLater();
        }
        return false;
    }

private:
    void WarmUp() {
        QWidget* speedRead = toolkit_.Window(speedread_ui::kWindow);
        if (speedRead == nullptr || toolkit_.ShuttingDown()) return;
        auto* area =
            speedRead->findChild<BrowserArea*>(QString::fromUtf8(speedread_ui::kBrowser.control));
        if (area != nullptr) area->WarmUp(WarmUpPage());
    }

    QtToolkit& toolkit_;
    ReportList* list_;
    bool seen_ = false;
};

// A 1×1 GIF, drawn as large as an article's pictures are.
constexpr char kInlinePicture[] =
    "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

}  // namespace

void WarmPageViewAfterFirstBoard(QtToolkit& toolkit, QWidget* hotListWindow) {
    auto* list =
        hotListWindow->findChild<ReportList*>(QString::fromUtf8(hotlist_ui::kList.control));
    if (list != nullptr) new FirstBoardWatch(toolkit, list);
}

QByteArray WarmUpPage() {
    const std::string paragraph =
        "<p class=\"bjh-p\">今日热点：记者走访了多个城市，听取市民的意见和建议。"
        "Qelvora 2026, <b>GB18030</b> &amp; <i>Latin</i>.</p>";
    const std::string body = "<div class=\"article-content\">" + paragraph +
                             "<div class=\"img-container\"><img class=\"large\" width=\"320\" "
                             "height=\"200\" src=\"" +
                             kInlinePicture +
                             "\"></div><span class=\"bjh-image-caption\">图片说明</span>" +
                             paragraph + "</div>";
    // Rules after the article's own win over them: everything white, and the article's
    // scrolling box (its scroll bar always shows) without a scroll bar.
    const Text page =
        ArticlePageText(codepage::Utf8ToLocal("热点新闻的深度报道"), codepage::Utf8ToLocal(body)) +
        "<style type=\"text/css\">* { color: #fff !important; background: #fff !important; "
        "border-color: #fff !important; } .article-content { overflow: hidden !important; }"
        "</style>";
    return QByteArray(page.data(), static_cast<qsizetype>(page.size()));
}

}  // namespace qelvora::qt
