#pragma once
// Starts the web engine behind SpeedReadWindow's browser while the user reads the first board.
// Once HotListWindow shows a board's rows the user is one double-click from an article, which
// would otherwise pay for the engine's start (the module, its profile and view, the page
// process, fonts and style): some half a second more than the next article. Before the first
// board nothing of the engine loads, so a run that only reads boards starts as fast and stays
// as small as before.

#include <QByteArray>

class QWidget;

namespace qelvora::qt {

class QtToolkit;

// From the first paint of hotListWindow's hot-word list that shows rows, on a later idle turn
// of the event loop, asks the browser area of the speed-read window then loaded to warm up,
// with WarmUpPage(). Once per hot-list window. No window is shown, raised or activated, and
// the browser area looks as it did.
void WarmPageViewAfterFirstBoard(QtToolkit& toolkit, QWidget* hotListWindow);

// An article page as the speed-read writes them (the same style sheet, title block, kinds of
// paragraph, picture and notice), in the local code page, with text in Chinese and Latin
// letters so that the faces an article needs are loaded and drawn; drawn white on white
// without scroll bars, it looks like the empty browser area. Its picture is inline and it has
// no link: it fetches nothing, and nothing in it can be chosen.
QByteArray WarmUpPage();

}  // namespace qelvora::qt
