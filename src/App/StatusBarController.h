#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>

class QScreen;

#include "Platform/Desktop/TrayIconAppearance.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

class ContentView;
class AnchoredPopover;
class StatusNotifierDock;

// Owns the tray icon and its popover. The popover hosts one ContentView,
// 320 wide, kept with its state for every opening; a click on the icon opens
// and closes it. The icon docks whenever a tray appears, also after the tray
// restarts: on X11 in a system tray, and a StatusNotifier host gets it from
// Qt or, where it started later, from StatusNotifierDock; until then the
// application runs without it and says so in the log. Each root view comes
// from `makeContentView`. Main thread only.
class StatusBarController : public QObject {
    Q_OBJECT

public:
    explicit StatusBarController(std::function<ContentView*()> makeContentView);
    ~StatusBarController() override;

    // The one the application made at launch.
    static StatusBarController& shared();

    QSystemTrayIcon* statusBarItem() const { return statusBarItem_; }
    AnchoredPopover& popOver() const { return *popOver_; }
    ContentView* hostingController() const;

    void setupStatusBar();
    void setupPopover();
    void togglePopover();

    // Where the popover opens: the icon's geometry, or else the point a
    // StatusNotifier host gave with its click, or else the pointer.
    QRect anchorRect() const;

    // The panel the icon's glyph is drawn for (a light glyph on a dark panel).
    TrayIconAppearance::Panel iconPanel() const { return iconPanel_; }
    // Reads the panel around the icon again and switches the glyph to match.
    void updateIconForPanel();
    // Reads the panel a few times over the next seconds, while the tray
    // embeds the icon (the tray gives no signal when it is done): after the
    // icon shows, a tray host docks it anew, the palette or a screen changes.
    void readPanelAfterDocking();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchPanelChanges();
    void watchScreen(QScreen* screen);
    void statusItemActivated(QSystemTrayIcon::ActivationReason reason);

    std::function<ContentView*()> makeContentView_;
    QPointer<QSystemTrayIcon> statusBarItem_;
    AnchoredPopover* popOver_;
    StatusNotifierDock* statusNotifierDock_ = nullptr;
    QPoint statusNotifierClick_;
    QPointer<ContentView> hostingController_;
    QElapsedTimer sinceClosed_;
    TrayIconAppearance::Panel iconPanel_ = TrayIconAppearance::Panel::dark;
    ComponentLogger logger_{"StatusBarController"};
};

}  // namespace brimlet
