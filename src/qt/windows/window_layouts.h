#pragma once
// Makes every window the program loads by name known to the toolkit, and the windows known
// to screen readers as windows.

namespace qelvora::qt {

class QtToolkit;

void RegisterWindowLayouts(QtToolkit& toolkit);

}  // namespace qelvora::qt
