#pragma once
// The font families the page view gives a page's generic families. The article pages ask for
// "Microsoft Yahei" and Arial, which a Linux desktop lacks: the engine then takes its
// standard family, which is serif unless told otherwise, and Latin text came out serif beside
// sans Chinese text. The standard and sans-serif families are a sans face that holds Chinese
// (Noto Sans CJK SC where installed), the serif family a serif one; each is a family the
// system's fonts have, found through fontconfig.

#include <QString>

namespace qelvora::qt {

struct PageFonts {
    QString standard;
    QString sansSerif;
    QString serif;
};

PageFonts PageFontFamilies();

}  // namespace qelvora::qt
