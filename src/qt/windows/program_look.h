#pragma once
// The program's look: one widget style everywhere and a font that has the Chinese glyphs.

class QApplication;

namespace qelvora::qt {

void ApplyProgramLook(QApplication& application);

}  // namespace qelvora::qt
