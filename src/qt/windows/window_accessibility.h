#pragma once
// How the program's windows reach screen readers. Qt exposes a plain top-level widget as a
// filler and a plain frame inside a window as a frame, which to AT-SPI is what a window is.
// Here the program's windows are windows named by their captions, and the panels inside
// them (the frame that holds the refresh settings, the browser's area) are groupings.

namespace qelvora::qt {

// Installs the roles above for every window the toolkit loads; RegisterWindowLayouts does,
// before any window is loaded. Once is enough; later calls do nothing.
void InstallWindowAccessibility();

}  // namespace qelvora::qt
