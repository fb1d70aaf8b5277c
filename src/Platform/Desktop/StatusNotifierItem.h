#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include "Platform/Desktop/StatusNotifierPixmap.h"
#include "Platform/Desktop/StatusNotifierToolTip.h"

namespace brimlet {

// The tray icon as a StatusNotifier item: the object a StatusNotifier host
// on the session bus reads and calls at "/StatusNotifierItem". It shows the
// tray's own icon and tooltip, and a click on it (its primary or context
// action) does what a click on the tray icon does. Registering it with a
// host is StatusNotifierDock's part. Main thread only.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<brimlet::StatusNotifierPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(brimlet::StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)

public:
    static constexpr const char* objectPath = "/StatusNotifierItem";

    explicit StatusNotifierItem(QString toolTip, QObject* parent = nullptr);

    // The icon the tray shows; hosts are told it changed.
    void setIcon(const QIcon& icon);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("brimlet"); }
    QString title() const { return QStringLiteral("Brimlet"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    // The icon travels as images: it is the application's own, not one of
    // the icon theme's.
    QString iconName() const { return {}; }
    QList<StatusNotifierPixmap> iconPixmap() const { return pixmaps_; }
    StatusNotifierToolTip toolTip() const;
    bool itemIsMenu() const { return false; }

public slots:
    // The host's click on the item, at the point it gives (0, 0 where it
    // gives none).
    Q_SCRIPTABLE void Activate(int x, int y);
    // A right click: the tray icon's right click opens the popover too.
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    // A middle click and the wheel do nothing, as on the tray icon.
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);

signals:
    Q_SCRIPTABLE void NewIcon();
    // Not on the bus: the host's click, at its point (null where it gave none).
    void activated(QPoint at);

private:
    QString toolTip_;
    QList<StatusNotifierPixmap> pixmaps_;
};

}  // namespace brimlet
