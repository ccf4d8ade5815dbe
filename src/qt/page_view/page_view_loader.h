#pragma once
// Finds the page view module, loads it (and with it the web engine) and makes a view.

#include <QString>
#include <QStringList>

class QWidget;

namespace qelvora::qt {

class PageView;

// Where the module is looked for, first to last: next to the executable (the build tree), then
// in ../lib/qelvora beside the executable's folder (an installed layout).
QStringList DefaultPageViewModulePaths();

struct LoadedPageView {
    PageView* view = nullptr;  // owned by its widget, a child of the parent given
    QString error;             // one line when view is nullptr
};

// Loads the first module of paths that exists and loads, and makes a view with parent. The
// module stays loaded for the rest of the run: the engine cannot be taken down and started
// again.
LoadedPageView CreatePageView(const QStringList& paths, QWidget* parent);

// The first two parts of CreatePageView, for a start in steps: whether any module of paths
// exists, making the OpenGL context the engine needs when one does; and loading the first
// that loads, with the engine's libraries, without making a view. Quiet: CreatePageView tells
// what failed.
bool PreparePageViewContext(const QStringList& paths);
void PreloadPageViewModule(const QStringList& paths);

}  // namespace qelvora::qt
