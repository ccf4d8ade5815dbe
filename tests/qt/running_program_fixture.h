#pragma once
// A fixture that runs the program as main() does, on the Qt toolkit, and waits until
// HotListWindow is on screen.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>

#include "app/program.h"
#include "controls/hot_list_controls.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/report_list.h"
#include "qt/windows/window_layouts.h"
#include "widget_test_support.h"

namespace qelvora::testing {

class RunningProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        qt::RegisterWindowLayouts(toolkit_);
        program_ = std::make_unique<Program>(toolkit_);
        program_->Start();
        window_ = toolkit_.Window(hotlist_ui::kWindow);
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        list_ = FindControl<qt::ReportList>(window_, hotlist_ui::kList.control);
        ASSERT_NE(list_, nullptr);
    }

    void TearDown() override {
        toolkit_.Shutdown();
        program_->End();
    }

    qt::QtToolkit toolkit_;  // outlives the program, as in main()
    std::unique_ptr<Program> program_;
    QWidget* window_ = nullptr;
    qt::ReportList* list_ = nullptr;
};

}  // namespace qelvora::testing
