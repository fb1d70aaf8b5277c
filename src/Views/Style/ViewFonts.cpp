/*
 * Builds every named text style from the platform's general or fixed-width system font and
 * replaces only the pixel size and the weight, so the family and the other attributes stay the
 * system's.
 */
#include "Views/Style/ViewFonts.h"

#include <QFontDatabase>

namespace brimlet::ViewFonts {

QFont system(double pixelSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // setPixelSize takes an int, so the size is rounded half up: 12.5 becomes 13 and 12.4 becomes
    // 12, for the non-negative sizes used here.
    font.setPixelSize(static_cast<int>(pixelSize + 0.5));
    font.setWeight(weight);
    return font;
}

QFont monospaced(double pixelSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(static_cast<int>(pixelSize + 0.5));
    font.setWeight(weight);
    return font;
}

// body and headline share 13 pixels, and caption and caption2 share 10; headline differs from body
// only in the weight its declaration defaults to.
QFont body(QFont::Weight weight) { return system(13, weight); }
QFont caption(QFont::Weight weight) { return system(10, weight); }
QFont subheadline(QFont::Weight weight) { return system(11, weight); }
QFont headline(QFont::Weight weight) { return system(13, weight); }
QFont title2(QFont::Weight weight) { return system(17, weight); }
QFont title3(QFont::Weight weight) { return system(15, weight); }
QFont largeTitle(QFont::Weight weight) { return system(26, weight); }
QFont caption2(QFont::Weight weight) { return system(10, weight); }

}  // namespace brimlet::ViewFonts
