// The toolkit contract run against QtToolkit, on a window of each kind of control.
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <cstdlib>

#include "contract/toolkit_contract_test.h"
#include "qt/toolkit/board_tree.h"
#include "qt/toolkit/browser_area.h"
#include "qt/toolkit/history_chart.h"
#include "qt/toolkit/qt_text.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/report_list.h"
#include "qt/toolkit/toolkit_window.h"
#include "widget_test_support.h"

namespace qelvora::testing::contract {
namespace {

// Gives a child the object name the toolkit finds it by and its place in the window, and returns
// the child so the call can wrap its construction.
template <typename Widget>
Widget* Named(Widget* widget, const std::string& name, QRect place) {
    widget->setObjectName(QString::fromStdString(name));
    widget->setGeometry(place);
    return widget;
}

// Every control is made a child of the window, so it goes with the window; the places keep the
// controls apart inside kWindowWidth by kWindowHeight. Load registers this as the contract
// window's layout.
qt::ToolkitWindow* BuildContractWindow() {
    auto* window = new qt::ToolkitWindow();
    window->SetOuterSize({kWindowWidth, kWindowHeight});
    auto* list = Named(new qt::ReportList(window), kList.control, {0, 0, 300, 150});
    list->setColumnCount(kListColumns);

    auto* tree = Named(new qt::BoardTree(window), kTree.control, {300, 0, 180, 150});
    QTreeWidgetItem* group = nullptr;
    // An item of depth 0 starts a group and is kept in group; each deeper item goes under the last
    // such group, so kTreeItems must list a group before its items.
    for (const TreeItemSpec& spec : kTreeItems) {
        auto* item = spec.depth == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(group);
        item->setText(0, QString::fromUtf8(spec.utf8));
        // A value of 0 stores no user data on the item.
        if (spec.value != 0) item->setData(0, Qt::UserRole, spec.value);
        if (spec.depth == 0) group = item;
    }

    Named(new QLineEdit(window), kEdit.control, {0, 160, 200, 24});
    Named(new QCheckBox(window), kCheck.control, {210, 160, 100, 24});
    auto* combo = Named(new QComboBox(window), kCombo.control, {0, 190, 200, 24});
    for (const char* entry : kComboEntries) combo->addItem(QString::fromUtf8(entry));
    auto* status = Named(new QStatusBar(window), kStatus.control, {0, 336, 480, 24});
    // The stretch of 1 lets the label take the whole width of the bar.
    status->addWidget(new QLabel(status), 1);
    (new QTimer(window))->setObjectName(QString::fromStdString(kTimer.control));
    auto* browser = Named(new qt::BrowserArea(window), kBrowser.control, {320, 160, 160, 170});
    browser->SetModulePaths({QStringLiteral(FAKE_PAGE_VIEW_MODULE)});

    auto* menu = new QMenu(window);
    menu->setObjectName(QString::fromStdString(kMenu));
    menu->addAction(QStringLiteral("entry"))->setObjectName(QString::fromStdString(kMenuEntry));
    // The entry's text and object name are both the control's name; it starts checked.
    QAction* checkable = menu->addAction(QString::fromStdString(kCheckableEntry.control));
    checkable->setObjectName(QString::fromStdString(kCheckableEntry.control));
    checkable->setCheckable(true);
    checkable->setChecked(true);
    Named(new qt::HistoryChart(QStringLiteral("rank"), true, window), kChart.control,
          {210, 190, 100, 140});
    return window;
}

// The adapter the typed contract suite is instantiated with: it loads the contract window into its
// own QtToolkit and reads results back off the Qt widgets.
class QtAdapter {
public:
    // Shutdown runs before the members are destroyed.
    ~QtAdapter() { toolkit_.Shutdown(); }

    Toolkit& Kit() { return toolkit_; }

    // The layout and handler must be in place before LoadWindow; a failed ASSERT returns from Load
    // at once.
    void Load(EventHandler* handler) {
        toolkit_.RegisterLayout(kContractWindow, BuildContractWindow);
        toolkit_.BindHandler(kContractWindow, handler);
        toolkit_.LoadWindow(kContractWindow);
        QWidget* window = toolkit_.Window(kContractWindow);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Once the window system has framed the window, whose frame moves it once more.
        ASSERT_TRUE(WaitForFramedSize(window, {kWindowWidth, kWindowHeight}));
    }

    // Gives up after five seconds and returns false if done never held.
    bool RunUntil(const std::function<bool()>& done) {
        return ProcessEventsUntil(done, std::chrono::seconds(5));
    }

    // Only the next box takes this answer.
    void AnswerNextMessageBox(int answer) { toolkit_.SetNextMessageBoxAnswer(answer); }

    std::vector<RecordedMessageBox> MessageBoxes() {
        std::vector<RecordedMessageBox> boxes;
        // Copied field by field from the toolkit's record into the contract's.
        for (const qt::ShownMessageBox& box : toolkit_.MessageBoxes()) {
            boxes.push_back({box.text, box.flags, box.title, box.owner});
        }
        return boxes;
    }

    Text Clipboard() { return qt::ToText(QGuiApplication::clipboard()->text()); }

    void ChooseMenuEntry(const std::string& entry) {
        auto* menu =
            toolkit_.Window(kContractWindow)->findChild<QMenu*>(QString::fromStdString(kMenu));
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QString::fromStdString(entry));
        ASSERT_NE(action, nullptr);
        // The action is triggered without the menu being shown; hide closes it if it opened.
        action->trigger();
        menu->hide();
    }

    Text ShownWorkSign() {
        auto* area = toolkit_.Window(kContractWindow)->findChild<qt::BrowserArea*>();
        // No browser area gives an empty text.
        return area != nullptr ? qt::ToText(area->WorkSignText()) : Text{};
    }
    // The stand-in view plays the engine's part through its properties.
    void FinishShowing(const std::string& url) {
        // With no view, nothing happens; View has already flagged the failure.
        if (QWidget* view = View()) view->setProperty("finished", Q(url));
    }
    void ChooseLink(const std::string& url) {
        if (QWidget* view = View()) view->setProperty("chosenLink", Q(url));
    }

    Text ListPlaceholder() { return qt::ToText(List()->PlaceholderText()); }

    // Read off the screen, where the list shows what it last painted: the background beside
    // the text, and the text's colour where its strokes cover whole pixels, as far from the
    // background as any pixel of the cell.
    CellColours PaintedColours(int row, int column) {
        QWidget* window = toolkit_.Window(kContractWindow);
        qt::ReportList* list = List();
        // The cell is moved into window coordinates and shrunk by 1 pixel at the top and left and
        // 2 at the bottom and right: a cell at (10, 20), 100 by 24, becomes (11, 21), 97 by 21.
        const QRect cell = list->visualRect(list->model()->index(row, column))
                               .translated(list->viewport()->mapTo(window, QPoint(0, 0)))
                               .adjusted(1, 1, -2, -2);
        const QImage screen =
            window->screen()
                ->grabWindow(window->winId(), 0, 0, window->width(), window->height())
                .toImage();
        // The background is taken one pixel further in from the shrunk cell's corner.
        const QColor background = screen.pixelColor(cell.topLeft() + QPoint(1, 1));
        QColor text = background;
        int farthest = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = screen.pixelColor(x, y);
                // The distance sums the channel differences: black on white gives 255 + 255 + 255
                // = 765.
                const int distance = std::abs(pixel.red() - background.red()) +
                                     std::abs(pixel.green() - background.green()) +
                                     std::abs(pixel.blue() - background.blue());
                // Only a strictly larger distance replaces the text colour, so the first farthest
                // pixel wins; if every pixel matches the background, the text colour is the
                // background.
                if (distance > farthest) {
                    farthest = distance;
                    text = pixel;
                }
            }
        }
        return {qt::ToColour(text), qt::ToColour(background)};
    }

    bool RedrawSuspended(const ControlRef& control) {
        auto* widget = toolkit_.Window(kContractWindow)
                           ->findChild<QWidget*>(QString::fromStdString(control.control));
        // An unknown control counts as not suspended.
        if (widget == nullptr) return false;
        // A list stops painting the area that shows its rows, which is all a fill changes.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            // For a scroll area only its viewport's updates are checked.
            return !area->viewport()->updatesEnabled();
        }
        return !widget->updatesEnabled();
    }

    std::string FocusedControl() {
        QWidget* focused = toolkit_.Window(kContractWindow)->focusWidget();
        // An empty name when nothing in the window has focus.
        return focused != nullptr ? focused->objectName().toStdString() : std::string();
    }

    // Only the next save question is answered, with this path.
    void AnswerNextSaveQuestion(const std::string& path) { toolkit_.SetNextSaveFileName(path); }
    // A session bus that is not there: the notification service's client is made when first
    // needed, and finds none. The offscreen platform has no tray.
    void WithoutNotificationServiceOrTray() {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qelvora-test-bus", 1);
    }

    std::vector<std::string> OpenedUrls() {
        std::vector<std::string> opened;
        // The UrlCatcher keeps every address the program asked to open.
        for (const QString& url : urls_.Opened()) opened.push_back(url.toStdString());
        return opened;
    }

private:
    static QString Q(const std::string& text) { return QString::fromStdString(text); }
    // EXPECT and not ASSERT, since the function returns a value; a missing list yields nullptr.
    qt::ReportList* List() {
        auto* list = toolkit_.Window(kContractWindow)
                         ->findChild<qt::ReportList*>(QString::fromStdString(kList.control));
        EXPECT_NE(list, nullptr);
        return list;
    }
    QWidget* View() {
        auto* area = toolkit_.Window(kContractWindow)->findChild<qt::BrowserArea*>();
        EXPECT_NE(area, nullptr);
        // The view is the area's focus proxy; the area's other children are its sign of work
        // and failure line.
        QWidget* view = area != nullptr ? area->focusProxy() : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }

    UrlCatcher urls_;
    qt::QtToolkit toolkit_;
};

// Runs each test of ToolkitContractTest with QtAdapter, under the prefix Qt.
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, ToolkitContractTest, QtAdapter);

}  // namespace
}  // namespace qelvora::testing::contract
