#pragma once

#include <QPixmap>
#include <QString>

#include "Views/Style/ThemeColor.h"

class QFont;
class QWidget;

namespace brimlet {

// The views' few emoji ("🎉") draw with a colour emoji font where one is
// installed; without one a font draws an empty box, so the party popper is
// then drawn by hand next to the rest of the text.
class EmojiFallback {
public:
    static constexpr char32_t partyPopper = 0x1F389;

    // Whether an installed font has a glyph for `emoji`.
    static bool fontHas(char32_t emoji);

    // The party popper drawn: a cone with confetti, `side` points square.
    static QPixmap partyPopperPixmap(int side, qreal devicePixelRatio);

    // `text` (holding "🎉" at its start or end) as a label aligned by
    // `alignment`; where no font can draw the emoji, a row of the rest of the
    // text and the drawn glyph in its place, aligned the same.
    static QWidget* partyText(const QString& text, const QFont& font, const ThemeColor& color,
                              Qt::Alignment alignment, QWidget* parent, bool fontAvailable = fontHas(partyPopper));
};

}  // namespace brimlet
