/*
 * Converts local-encoded Text to and from QString by way of UTF-8, and packed colours to and from
 * QColor.
 */
#include "qt/toolkit/qt_text.h"

#include "platform/codepage.h"

namespace qelvora::qt {

QString ToQString(const Text& local) {
    return QString::fromStdString(codepage::LocalToUtf8(local));
}

Text ToText(const QString& string) { return codepage::Utf8ToLocal(string.toStdString()); }

QString FromUtf8(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string ToUtf8(const QString& string) { return string.toStdString(); }

QColor ToQColor(Colour colour) {
    // Red is the low byte, then green, then blue; 0x00336699 gives red 0x99, green 0x66, blue
    // 0x33.
    const auto bits = static_cast<std::uint32_t>(colour);
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

Colour ToColour(const QColor& colour) {
    // The QColor's alpha is dropped, so a round trip keeps only red, green and blue.
    return static_cast<Colour>(static_cast<std::uint32_t>(colour.red()) |
                               (static_cast<std::uint32_t>(colour.green()) << 8) |
                               (static_cast<std::uint32_t>(colour.blue()) << 16));
}

}  // namespace qelvora::qt
