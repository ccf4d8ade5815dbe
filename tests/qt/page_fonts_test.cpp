// The families the page view gives a page's generic fonts: ones the system has, sans for the
// standard family, and able to show Chinese.
#include "qt/page_view/page_fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QList>

namespace qelvora::testing {
namespace {

TEST(PageFontsTest, EveryGenericFamilyIsInstalledAndTheStandardOneIsTheSans) {
    const qt::PageFonts fonts = qt::PageFontFamilies();
    for (const QString& family : {fonts.standard, fonts.sansSerif, fonts.serif}) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(QFontDatabase::hasFamily(family));
        // The machines the program runs on have a CJK face (fonts-noto-cjk).
        EXPECT_TRUE(
            QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese));
    }
    // A face a page asks for and the system lacks falls back to the standard family: sans.
    EXPECT_EQ(fonts.standard, fonts.sansSerif);
    EXPECT_NE(fonts.standard, fonts.serif);
}

}  // namespace
}  // namespace qelvora::testing
