#pragma once

#include <QFont>

namespace brimlet {

// The text styles the views name, sized in pixels to match the desktop
// platform's points one to one (body 13, caption 10, subheadline 11,
// headline 13 bold, title 2 17).
namespace ViewFonts {

QFont system(double pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospaced(double pixelSize, QFont::Weight weight = QFont::Normal);
QFont body(QFont::Weight weight = QFont::Normal);
QFont caption(QFont::Weight weight = QFont::Normal);
QFont subheadline(QFont::Weight weight = QFont::Normal);
QFont headline(QFont::Weight weight = QFont::DemiBold);
QFont title2(QFont::Weight weight = QFont::Normal);
QFont title3(QFont::Weight weight = QFont::Normal);      // 15
QFont largeTitle(QFont::Weight weight = QFont::Normal);  // 26
QFont caption2(QFont::Weight weight = QFont::Normal);    // 10

}  // namespace ViewFonts
}  // namespace brimlet
