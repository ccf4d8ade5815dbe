#pragma once
// A fixture that loads one of the program's windows through QtToolkit, its events going to a
// handler of the test's own instead of the program's, and waits until it is on screen.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

#include "platform/toolkit.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/windows/window_layouts.h"
#include "widget_test_support.h"

namespace qelvora::testing {

class LoadedWindowTest : public ::testing::Test {
protected:
    // Call from SetUp under ASSERT_NO_FATAL_FAILURE: it stops at the first failed step.
    void LoadShownWindow(const std::string& window, EventHandler& handler) {
        qt::RegisterWindowLayouts(toolkit_);
        toolkit_.BindHandler(window, &handler);
        toolkit_.LoadWindow(window);
        window_ = toolkit_.Window(window);
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    }

    void TearDown() override { toolkit_.Shutdown(); }

    template <typename Widget>
    Widget* Control(const ControlRef& control) {
        return FindControl<Widget>(window_, control.control);
    }

    qt::QtToolkit toolkit_;
    QWidget* window_ = nullptr;
};

}  // namespace qelvora::testing
