#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QList>
#include <QMetaType>

class QIcon;

namespace brimlet {

// One image of a StatusNotifier item's icon as it travels over D-Bus (the
// signature "(iiay)"): its size and its pixels as ARGB32 words, most
// significant byte first.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    // `icon` drawn at the few sizes panels show tray icons at.
    static QList<StatusNotifierPixmap> fromIcon(const QIcon& icon);
    // Makes the type and its list known to QtDBus; before the first use.
    static void registerTypes();
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);

}  // namespace brimlet

Q_DECLARE_METATYPE(brimlet::StatusNotifierPixmap)
