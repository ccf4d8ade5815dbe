#pragma once
// Conversions at the Qt edge: local text (GB18030) to and from QString, and Win32 colours
// (0x00BBGGRR) to and from QColor.

#include <QColor>
#include <QString>

#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora::qt {

QString ToQString(const Text& local);
Text ToText(const QString& string);
QString FromUtf8(const std::string& utf8);
std::string ToUtf8(const QString& string);

QColor ToQColor(Colour colour);
Colour ToColour(const QColor& colour);

}  // namespace qelvora::qt
