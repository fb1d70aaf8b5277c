/*
 * Runs the post-onboarding hint that points at the tray icon. showMenuBarReminder first clears any
 * earlier hint. It then anchors a popover below Brimlet's own tray icon when that icon's geometry
 * is known; otherwise it adds a temporary tray icon and anchors to it after a short delay. Each
 * shown popover starts a single-shot dismiss timer. Both the timer and the popover's button call
 * dismissReminder and then onDismiss. dismissReminder works through QPointers and nulls each one,
 * so a repeated call finds nothing left to tear down.
 */
#include "App/MenuBarReminderController.h"

#include <QCursor>
#include <QIcon>

#include "App/SharedInstance.h"
#include "Platform/Desktop/ShellResources.h"
#include "Views/Windows/MenuBarLocationReminderView.h"

namespace brimlet {

MenuBarReminderController::MenuBarReminderController(std::function<QSystemTrayIcon*()> statusItem)
    : statusItem_(std::move(statusItem)) {}

MenuBarReminderController& MenuBarReminderController::shared() {
    return SharedInstance<MenuBarReminderController>::get();
}

std::optional<QRect> MenuBarReminderController::findStatusItemButton() const {
    QSystemTrayIcon* item = statusItem_ ? statusItem_() : nullptr;
    // The own icon can anchor only when it exists, is visible and the tray is available; otherwise
    // the caller falls back to a temporary icon.
    if (item == nullptr || !item->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable()) return std::nullopt;
    const QRect geometry = item->geometry();
    // An empty geometry means the tray does not report the icon's position, so there is nothing to
    // anchor to.
    if (geometry.isEmpty()) return std::nullopt;
    return geometry;
}

void MenuBarReminderController::showMenuBarReminder(std::function<void()> onDismiss) {
    // At most one hint exists at a time; the earlier hint is ended without running its onDismiss.
    dismissReminder();
    if (auto anchor = findStatusItemButton()) showReminder(*anchor, std::move(onDismiss));
    else showReminderWithTemporaryItem(std::move(onDismiss));
}

void MenuBarReminderController::showReminder(const QRect& anchor, std::function<void()> onDismiss) {
    auto* popover = new AnchoredPopover();
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setObjectName(QStringLiteral("menuBarReminder"));
    popover->setContentWidget(new MenuBarLocationReminderView([this, onDismiss] {
        dismissReminder();
        if (onDismiss) onDismiss();
    }));
    reminderPopover_ = popover;
    popover->showRelativeTo(anchor, PopoverPlacement::Edge::below);

    // Whichever of the button and the timer fires first calls dismissReminder, which stops the
    // timer and closes the popover, so onDismiss runs once per hint.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, onDismiss] {
        dismissReminder();
        if (onDismiss) onDismiss();
    });
    dismissTimer_ = timer;
    timer->start(dismissAfterMilliseconds);
}

void MenuBarReminderController::showReminderWithTemporaryItem(std::function<void()> onDismiss) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // No tray to point at: nothing is shown and the hint ends at once.
        if (onDismiss) onDismiss();
        return;
    }
    ShellResources::ensureLoaded();
    auto* item = new QSystemTrayIcon(QIcon(QStringLiteral(":/shell/Menubar.svg")), this);
    item->setObjectName(QStringLiteral("temporaryStatusItem"));
    item->show();
    tempStatusItem_ = item;
    QPointer<QSystemTrayIcon> guarded(item);
    // Geometry is read 100 ms later; if dismissReminder deleted the icon in between, the guard is
    // null and nothing is shown.
    QTimer::singleShot(temporaryItemDelayMilliseconds, this, [this, guarded, onDismiss] {
        if (!guarded) return;  // dismissed before it showed
        QRect anchor = guarded->geometry();
        // When the tray still reports no geometry, the anchor becomes a 1×1 rect at the pointer.
        if (anchor.isEmpty()) anchor = QRect(QCursor::pos(), QSize(1, 1));
        showReminder(anchor, onDismiss);
    });
}

void MenuBarReminderController::dismissReminder() {
    if (dismissTimer_) {
        dismissTimer_->stop();
        // deleteLater rather than delete, because this can run from inside this timer's own
        // timeout handler.
        dismissTimer_->deleteLater();
    }
    dismissTimer_ = nullptr;
    if (reminderPopover_) reminderPopover_->performClose();
    reminderPopover_ = nullptr;
    if (tempStatusItem_) {
        tempStatusItem_->hide();
        tempStatusItem_->deleteLater();
    }
    tempStatusItem_ = nullptr;
}

}  // namespace brimlet
