#include "Platform/Desktop/TrayHostWatcher.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace brimlet {
namespace {

std::uint32_t managerAtom() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return XCB_ATOM_NONE;
    static constexpr char name[] = "MANAGER";
    auto cookie = xcb_intern_atom(connection, 0, sizeof(name) - 1, name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                          &std::free);
    return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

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
