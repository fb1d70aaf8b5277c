/*
 * Holds the StatusNotifier item's state for the bus: the constructor registers its D-Bus types,
 * setIcon redraws the images and announces NewIcon, and the host's primary and context clicks both
 * become the activated signal.
 */
#include "Platform/Desktop/StatusNotifierItem.h"

namespace brimlet {

StatusNotifierItem::StatusNotifierItem(QString toolTip, QObject* parent)
    : QObject(parent), toolTip_(std::move(toolTip)) {
    // Done in the constructor, before the item can be exported, because the IconPixmap and ToolTip
    // properties travel as these types.
    StatusNotifierPixmap::registerTypes();
    StatusNotifierToolTip::registerType();
}

void StatusNotifierItem::setIcon(const QIcon& icon) {
    pixmaps_ = StatusNotifierPixmap::fromIcon(icon);
    emit NewIcon();
}

StatusNotifierToolTip StatusNotifierItem::toolTip() const {
    return {.iconName = {}, .iconPixmap = {}, .title = toolTip_, .description = {}};
}

void StatusNotifierItem::Activate(int x, int y) { emit activated(QPoint(x, y)); }

void StatusNotifierItem::ContextMenu(int x, int y) { emit activated(QPoint(x, y)); }

void StatusNotifierItem::SecondaryActivate(int, int) {}

void StatusNotifierItem::Scroll(int, const QString&) {}

}  // namespace brimlet
