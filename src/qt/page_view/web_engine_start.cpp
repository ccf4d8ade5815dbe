#include "qt/page_view/web_engine_start.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <cstdio>

QT_BEGIN_NAMESPACE
// QtGui's setter of the global share context: exported, declared in no public header, and what
// Qt WebEngine's own initialisation calls. The public route, Qt::AA_ShareOpenGLContexts set
// before the QApplication, makes the context at start, which costs every run some 50 ms and
// 55 MiB of OpenGL driver on Mesa, whether it shows a page or not.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace qelvora::qt {
namespace {

void DeleteSharedContext() {
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

}  // namespace

void PrepareForPageView() {
    // Chromium refuses to start its sandbox for root. A user who set the variable has decided.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs(
            "qelvora: running as root, where the web engine's sandbox cannot start: pages are "
            "shown without it\n",
            stderr);
        std::fflush(stderr);
    }
}

void ShareOpenGlContexts() {
    if (QOpenGLContext::globalShareContext() != nullptr) return;
    auto* context = new QOpenGLContext();
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
    // Post routines run last registered first: the engine's shutdown, registered when it
    // starts, runs before the context goes.
    qAddPostRoutine(DeleteSharedContext);
}

}  // namespace qelvora::qt
