#pragma once
// What the web engine needs before it is loaded: the sandbox decision, which must be made
// before the QApplication exists, and the shared OpenGL context it hands its pages through,
// made only when the first page is about to be shown.

namespace qelvora::qt {

// Call once in main(), before the QApplication is made.
void PrepareForPageView();

// Makes the application-wide OpenGL context that the engine's contexts share, unless there is
// one already; call before the page view module is loaded, whose engine looks for it as it
// loads. Where none can be made the module refuses to make a view.
void ShareOpenGlContexts();

}  // namespace qelvora::qt
