// The widget tests share one QApplication on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "qt/windows/program_look.h"

int main(int argc, char** argv) {
    // Also set by CTest; here for runs of the binary by hand.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Nothing a test does may reach a real service: every base points at a closed port.
    for (const char* base : {"QELVORA_BOARD_BASE", "QELVORA_SEARCH_BASE", "QELVORA_WEIBO_BASE"}) {
        setenv(base, "http://127.0.0.1:9", 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    qelvora::qt::ApplyProgramLook(application);
    return RUN_ALL_TESTS();
}
