// What a screen reader learns of the running program: both windows as windows named by their
// captions, and a name for every control whose meaning a sighted user reads off the labels
// and contents around it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>
#include <string>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "running_program_fixture.h"
#include "widget_test_support.h"

namespace qelvora::testing {
namespace {

class AccessibilityTest : public RunningProgramTest {
protected:
    QWidget* LoadedWindow(const std::string& name) { return toolkit_.Window(name); }

    static QAccessibleInterface* Accessible(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
};

TEST_F(AccessibilityTest, BothWindowsAreWindowsNamedByTheirCaptions) {
    struct Case {
        const std::string& window;
        const char* caption;
    };
    for (const Case& c :
         {Case{hotlist_ui::kWindow, "Qelvora  —  实时热点"}, Case{speedread_ui::kWindow, "速读"}}) {
        QWidget* window = LoadedWindow(c.window);
        ASSERT_NE(window, nullptr) << c.window;
        QAccessibleInterface* accessible = Accessible(window);
        ASSERT_NE(accessible, nullptr) << c.window;
        EXPECT_EQ(accessible->role(), QAccessible::Window) << c.window;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.caption)) << c.window;
    }
    // The name follows the caption, as a board's fetch changes it.
    toolkit_.SetText(hotlist_ui::kWindowRef, Local("Qelvora-Drimmet  —  今日热点"));
    EXPECT_EQ(Accessible(window_)->text(QAccessible::Name),
              QString::fromUtf8("Qelvora-Drimmet  —  今日热点"));
}

TEST_F(AccessibilityTest, ControlsCarryNamesFromTheirLabelsAndContents) {
    struct Case {
        ControlRef control;
        QAccessible::Role role;
        const char* name;
    };
    const Case cases[] = {
        {hotlist_ui::kTree, QAccessible::Tree, "热榜分类"},
        {hotlist_ui::kList, QAccessible::Table, "热词列表"},
        {hotlist_ui::kAutoRefresh, QAccessible::CheckBox, "自动刷新"},
        {hotlist_ui::kInterval, QAccessible::EditableText, "刷新间隔（分钟）"},
        {hotlist_ui::kArticleCount, QAccessible::EditableText, "速阅查询条数"},
        {speedread_ui::kKeyword, QAccessible::EditableText, "搜索关键词"},
        {speedread_ui::kSearchButton, QAccessible::Button, "搜索"},
        {speedread_ui::kArticles, QAccessible::Table, "文章列表"},
    };
    for (const Case& c : cases) {
        QWidget* window = LoadedWindow(c.control.window);
        ASSERT_NE(window, nullptr) << c.control.window;
        auto* widget = FindControl<QWidget>(window, c.control.control);
        ASSERT_NE(widget, nullptr) << c.control.control;
        QAccessibleInterface* accessible = Accessible(widget);
        ASSERT_NE(accessible, nullptr) << c.control.control;
        EXPECT_EQ(accessible->role(), c.role) << c.control.control;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.name))
            << c.control.window << " " << c.control.control;
        // Reached from its window, as a screen reader walks the tree.
        QAccessibleInterface* up = accessible->parent();
        while (up != nullptr && up->object() != window) up = up->parent();
        EXPECT_NE(up, nullptr) << c.control.control;
    }
    // Qt on Linux names a combo box by the entry it holds; what it is for is its description.
    QAccessibleInterface* action =
        Accessible(FindControl<QWidget>(window_, hotlist_ui::kAction.control));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->role(), QAccessible::ComboBox);
    EXPECT_EQ(action->text(QAccessible::Name), QString::fromUtf8("直接阅读"));
    EXPECT_EQ(action->text(QAccessible::Description), QString::fromUtf8("双击热词时执行的操作"));

    // The panels inside the windows are groupings, so that only the windows read as windows.
    auto* browser =
        FindControl<QWidget>(LoadedWindow(speedread_ui::kWindow), speedread_ui::kBrowser.control);
    auto* frame = FindControl<QWidget>(window_, hotlist_ui::kFrame.control);
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Accessible(browser)->role(), QAccessible::Grouping);
    EXPECT_EQ(Accessible(browser)->text(QAccessible::Name), QString::fromUtf8("文章内容"));
    EXPECT_EQ(Accessible(frame)->role(), QAccessible::Grouping);
}

}  // namespace
}  // namespace qelvora::testing
