/*
 * Registers the tooltip struct with QtDBus and writes and reads it as one D-Bus structure.
 */
#include "Platform/Desktop/StatusNotifierToolTip.h"

#include <QDBusMetaType>

namespace brimlet {

void StatusNotifierToolTip::registerType() { qDBusRegisterMetaType<StatusNotifierToolTip>(); }

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    // Fields go in the order of the signature (sa(iiay)ss); the pixmap list uses
    // StatusNotifierPixmap's own operators and registration.
    argument << toolTip.iconName << toolTip.iconPixmap << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    // Reads in exactly the order written.
    argument >> toolTip.iconName >> toolTip.iconPixmap >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

}  // namespace brimlet
