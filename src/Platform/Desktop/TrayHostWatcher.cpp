#include "Platform/Desktop/TrayHostWatcher.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

std::uint32_t managerAtom() { return X11Display::atom(X11Display::connection(), "MANAGER"); }

}  // namespace

TrayHostWatcher::TrayHostWatcher(QObject* parent) : QObject(parent), managerAtom_(managerAtom()) {
    if (managerAtom_ != XCB_ATOM_NONE) QCoreApplication::instance()->installNativeEventFilter(this);
}

TrayHostWatcher::~TrayHostWatcher() {
    if (managerAtom_ != XCB_ATOM_NONE && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TrayHostWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
    // Other selections (a clipboard manager's) announce themselves the same
    // way; reading the panel again for them does no harm.
    if (reinterpret_cast<const xcb_client_message_event_t*>(event)->type == managerAtom_) emit trayHostChanged();
    return false;  // Qt docks the icon on the same message
}

}  // namespace brimlet
