#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <xcb/xcb.h>

#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

class StatusNotifierItem;

// Brings the tray icon to a StatusNotifier host (a StatusNotifierWatcher on
// the session bus) that starts after the application, and again when it
// restarts. Qt picks its kind of tray icon once, at the first: where a host
// ran then, Qt's own item goes to it (also after a restart) and this stays
// idle. Otherwise it exports a StatusNotifierItem of its own and registers it
// with every watcher that appears, but only while no X11 tray holds the
// screen's system tray selection: there Qt's icon docks, and one person sees
// one icon. X11 and Wayland only; idle without a session bus. Main thread
// only.
class StatusNotifierDock : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit StatusNotifierDock(const QString& toolTip, QObject* parent = nullptr);
    ~StatusNotifierDock() override;

    // Whether a host that starts later gets the icon from here.
    bool active() const { return item_ != nullptr; }
    // The icon the tray shows.
    void setIcon(const QIcon& icon);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The host's click on the item, at its point (null where it gave none).
    void activated(QPoint at);

private:
    void watchWatcher();
    void watchTraySelection();
    void update();
    bool xembedTrayHeld();
    void withdraw();
    void registerWithWatcher();

    QDBusConnection bus_;
    QString serviceName_;
    StatusNotifierItem* item_ = nullptr;
    QString watcherOwner_;
    QString registeredWith_;
    bool exported_ = false;
    xcb_atom_t traySelection_ = XCB_ATOM_NONE;
    xcb_window_t trayOwner_ = XCB_WINDOW_NONE;
    ComponentLogger logger_{"StatusNotifierDock"};
};

}  // namespace brimlet
