// The baseline of the start-up benchmark: a Qt Widgets program that opens one empty window
// of HotListWindow's size and nothing else.
#include <QApplication>
#include <QWidget>

#include "qt/exit_when_shown.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Qelvora  —  实时热点"));
    window.setFixedSize(446, 595);
    window.show();
    qelvora::qt::ExitWhenShownIfAsked(&window);
    return QApplication::exec();
}
