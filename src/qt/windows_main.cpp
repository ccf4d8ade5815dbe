#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "controls/hot_list_controls.h"
#include "history/data_directory.h"
#include "qt/end_on_signal.h"
#include "qt/exit_when_shown.h"
#include "qt/page_view/web_engine_start.h"
#include "qt/qt_language.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/windows/program_look.h"
#include "qt/windows/window_layouts.h"
#include "qt/windows_module.h"

// The windows' part of the program, in a module the program loads when it opens its windows
// (main.cpp): the command line, which needs none of it, never loads Qt's libraries.
extern "C" QELVORA_WINDOWS_EXPORT int QelvoraRunWindows(int argc, char** argv) {
    qelvora::qt::PrepareForPageView();
    QApplication application(argc, argv);
    // Desktops match the windows to the installed menu entry, and take its name and icon,
    // by this name (on Wayland by nothing else).
    QGuiApplication::setDesktopFileName(QStringLiteral(QELVORA_APP_ID));
    qelvora::qt::ApplyProgramLook(application);
    if (qelvora::qt::InstallQtTranslations(application) == nullptr &&
        qelvora::qt::QtLanguage().startsWith(QStringLiteral("zh"))) {
        std::fputs(
            "qelvora: Qt's Chinese translations were not found (qt6-translations-l10n); "
            "its buttons read in English\n",
            stderr);
    }

    qelvora::qt::QtToolkit toolkit;
    qelvora::qt::RegisterWindowLayouts(toolkit);
    toolkit.SetMainWindow(qelvora::hotlist_ui::kWindow);
    // The program ends when HotListWindow closes, whatever other window is still open.
    QApplication::setQuitOnLastWindowClosed(false);

    // The hot words' history lives in the data folder ($QELVORA_DATA_DIR moves it).
    qelvora::Program program(toolkit, qelvora::history::DataDirectory());
    // A signal to end is a close the user has already confirmed: the same end, no question.
    const qelvora::qt::EndOnSignal endOnSignal([&program](int signal) {
        program.CloseWithoutAsking();
        QCoreApplication::exit(128 + signal);
    });
    program.Start();
    qelvora::qt::ExitWhenShownIfAsked(toolkit.Window(qelvora::hotlist_ui::kWindow));
    const int status = QApplication::exec();

    if (!toolkit.Shutdown()) {
        // A worker did not end in time and may still use the toolkit: ending the process
        // now is safer than taking the objects it uses away from under it.
        std::fputs("qelvora: a worker thread did not stop in time\n", stderr);
        std::fflush(stderr);
        // Files are removed without the workers' help, and a page a late worker writes now
        // is removed as it is written.
        program.RemovePageFiles();
        std::_Exit(status);
    }
    program.End();
    return status;
}
