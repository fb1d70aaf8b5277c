#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

#include "Platform/Desktop/StatusNotifierPixmap.h"

namespace brimlet {

// A StatusNotifier item's tooltip as it travels over D-Bus (the signature
// "(sa(iiay)ss)"): an icon by name or by its images, a title and a text.
struct StatusNotifierToolTip {
    QString iconName;
    QList<StatusNotifierPixmap> iconPixmap;
    QString title;
    QString description;

    // Makes the type known to QtDBus; before the first use.
    static void registerType();
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

}  // namespace brimlet

Q_DECLARE_METATYPE(brimlet::StatusNotifierToolTip)
