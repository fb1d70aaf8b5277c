#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>

#include "Platform/Desktop/AnchoredPopover.h"

namespace brimlet {

// Shows where Brimlet lives once onboarding ends: a transient popover at the
// tray icon with a short message and "Got It", closed after 10 s when the user
// does nothing. When Brimlet's own tray icon cannot be found, a temporary
// tray icon is added for the hint and removed with it; when the desktop has
// no tray at all, nothing is shown and the hint ends at once. Whichever way a
// hint ends, its `onDismiss` runs once. `statusItem` gives Brimlet's own tray
// icon, when there is one. Main thread only.
class MenuBarReminderController : public QObject {
    Q_OBJECT

public:
    static constexpr int dismissAfterMilliseconds = 10000;
    static constexpr int temporaryItemDelayMilliseconds = 100;

    explicit MenuBarReminderController(std::function<QSystemTrayIcon*()> statusItem);

    // The one the application made at launch.
    static MenuBarReminderController& shared();

    AnchoredPopover* reminderPopover() const { return reminderPopover_; }
    QSystemTrayIcon* tempStatusItem() const { return tempStatusItem_; }
    QTimer* dismissTimer() const { return dismissTimer_; }

    // Where Brimlet's own tray icon is on screen, when the tray tells.
    std::optional<QRect> findStatusItemButton() const;
    void showReminder(const QRect& anchor, std::function<void()> onDismiss);
    void showReminderWithTemporaryItem(std::function<void()> onDismiss);
    // Ends the current hint without running its onDismiss.
    void dismissReminder();

    // The whole sequence the completion page runs.
    void showMenuBarReminder(std::function<void()> onDismiss);

private:
    std::function<QSystemTrayIcon*()> statusItem_;

    QPointer<AnchoredPopover> reminderPopover_;
    QPointer<QSystemTrayIcon> tempStatusItem_;
    QPointer<QTimer> dismissTimer_;
};

}  // namespace brimlet
