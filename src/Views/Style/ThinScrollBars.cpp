/*
 * Turns off the scroll area's horizontal bar and styles its vertical bar with a style sheet set on
 * that bar alone. The width constant fills in both the bar's width and, halved, the handle's
 * corner radius.
 */
#include "Views/Style/ThinScrollBars.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace brimlet {

void ThinScrollBars::apply(QAbstractScrollArea* area) {
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With width 6, %1 becomes 6px and %2 becomes 3px, which rounds the handle's ends fully. The
    // zero-height add-line and sub-line rules remove the arrow buttons.
    area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: %1px; margin: 2px 0px 2px 0px; border: none; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: %2px; min-height: 24px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(128, 128, 128, 170); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none; background: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                                                 .arg(width)
                                                 .arg(width / 2));
}

}  // namespace brimlet
