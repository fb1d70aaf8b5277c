/*
 * Offers the tray icon as a StatusNotifier item on D-Bus only where Qt does not: on xcb or
 * Wayland, with a session bus, and with no host registered when the dock is made. The item object
 * is exported once. The bus name is taken and registered with the watcher by `update`, which gives
 * the name up whenever no watcher owns its service or an XEmbed tray holds the tray selection.
 * `update` runs again when the watcher's owner changes, when the tray host changes, and when the
 * native filter sees the tray owner's DestroyNotify.
 */
#include "Platform/Desktop/StatusNotifierDock.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include "Platform/Desktop/StatusNotifierItem.h"
#include "Platform/Desktop/TrayHostWatcher.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

bool platformHasStatusNotifierHosts() {
    const QString platform = QGuiApplication::platformName();
    return platform == QStringLiteral("xcb") || platform.startsWith(QStringLiteral("wayland"));
}

// The question Qt asks at its first tray icon to choose its D-Bus item: a
// watcher runs and a host has registered with it.
bool hostRegistered(const QDBusConnection& bus) {
    // Blocking calls: a missing watcher, an error reply or an empty answer all count as no host.
    if (!bus.interface()->isServiceRegistered(watcherService).value()) return false;
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    auto message = QDBusMessage::createMethodCall(watcherService, watcherPath, properties, QStringLiteral("Get"));
    message << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(message);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

}  // namespace

StatusNotifierDock::StatusNotifierDock(const QString& toolTip, QObject* parent)
    : QObject(parent),
      bus_(QDBusConnection::sessionBus()),
      // Qt's own items count from 1.
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-0").arg(QCoreApplication::applicationPid())) {
    // With a host already registered, no item is made; `item_` stays null, nothing is watched, and
    // `update` never runs.
    if (!platformHasStatusNotifierHosts() || !bus_.isConnected() || hostRegistered(bus_)) return;
    item_ = new StatusNotifierItem(toolTip, this);
    connect(item_, &StatusNotifierItem::activated, this, &StatusNotifierDock::activated);
    // On failure the item is deleted and nothing is watched, so the dock stays idle.
    if (!bus_.registerObject(QString::fromLatin1(StatusNotifierItem::objectPath), item_,
                             QDBusConnection::ExportScriptableContents)) {
        logger_.warning("⚠️ The tray icon cannot be offered on D-Bus; StatusNotifier hosts started later do not show it");
        delete item_;
        item_ = nullptr;
        return;
    }
    // The selection is watched first so that the `update` inside `watchWatcher` already knows
    // whether an XEmbed tray holds it.
    watchTraySelection();
    watchWatcher();
}

StatusNotifierDock::~StatusNotifierDock() {
    // The filter was installed only when the selection atom was found.
    if (traySelection_ != XCB_ATOM_NONE && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (item_ == nullptr) return;
    // The bus name goes before the object, so the watcher drops the item first.
    withdraw();
    bus_.unregisterObject(QString::fromLatin1(StatusNotifierItem::objectPath));
}

void StatusNotifierDock::setIcon(const QIcon& icon) {
    if (item_ != nullptr) item_->setIcon(icon);
}

void StatusNotifierDock::watchWatcher() {
    auto* watcher = new QDBusServiceWatcher(watcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                watcherOwner_ = newOwner;
                update();
            });
    // Read at once so the first `update` acts on the present owner; empty when no watcher runs.
    watcherOwner_ = bus_.interface()->serviceOwner(watcherService).value();
    update();
}

void StatusNotifierDock::watchTraySelection() {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    // The tray of the first screen, the screen the application's windows are on.
    traySelection_ = X11Display::atom(connection, "_NET_SYSTEM_TRAY_S0");
    if (traySelection_ == XCB_ATOM_NONE) return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Each change the TrayHostWatcher reports runs `update` again.
    connect(new TrayHostWatcher(this), &TrayHostWatcher::trayHostChanged, this, &StatusNotifierDock::update);
}

bool StatusNotifierDock::xembedTrayHeld() {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || traySelection_ == XCB_ATOM_NONE) return false;
    // A blocking round trip; the reply is released with free, and none counts as no owner.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, traySelection_), nullptr),
        &std::free);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    // Only a new owner gets the event mask added, so repeated updates with the same owner send
    // nothing.
    if (owner != XCB_WINDOW_NONE && owner != trayOwner_) {
        // Its end (the tray quits or restarts) comes as the owner's
        // DestroyNotify; keep the events the connection already hears there.
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, owner), nullptr),
            &std::free);
        if (!attributes) return false;  // gone already
        const std::uint32_t events = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, owner, XCB_CW_EVENT_MASK, &events);
        xcb_flush(connection);
    }
    // Stored even when it is none, which makes the filter ignore every event.
    trayOwner_ = owner;
    return owner != XCB_WINDOW_NONE;
}

bool StatusNotifierDock::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || trayOwner_ == XCB_WINDOW_NONE) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window != trayOwner_) return false;
    // Forgetting the owner first makes `xembedTrayHeld` query the selection again, and a tray that
    // has already restarted gets its new owner watched.
    trayOwner_ = XCB_WINDOW_NONE;
    update();
    return false;  // Qt's tray icon hears of it too
}

void StatusNotifierDock::update() {
    // The item is offered only with a watcher running and no XEmbed tray; otherwise the name is
    // given up.
    if (watcherOwner_.isEmpty() || xembedTrayHeld()) {
        withdraw();
        return;
    }
    if (!exported_) {
        // On failure `exported_` stays false, so the next `update` tries the name again.
        if (!bus_.registerService(serviceName_)) {
            logger_.warning("⚠️ The tray icon cannot take its name on D-Bus: " + bus_.lastError().message().toStdString());
            return;
        }
        exported_ = true;
    }
    // Registers once for each watcher owner: with ":1.40" registered, a restarted watcher owned by
    // ":1.52" differs, so the item is registered again.
    if (registeredWith_ == watcherOwner_) return;
    registeredWith_ = watcherOwner_;
    registerWithWatcher();
}

void StatusNotifierDock::withdraw() {
    if (!exported_) return;
    // The watcher forgets the item when its name goes.
    bus_.unregisterService(serviceName_);
    exported_ = false;
    // Cleared so that the next export registers again, even with the same watcher.
    registeredWith_.clear();
}

void StatusNotifierDock::registerWithWatcher() {
    auto message = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                  QStringLiteral("RegisterStatusNotifierItem"));
    message << serviceName_;
    // Asynchronous; the host's answer is only logged, and nothing retries a refusal.
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        // Deleted later, since the watcher is still emitting this signal.
        finished->deleteLater();
        if (finished->isError())
            logger_.warning("⚠️ The StatusNotifier host did not take the tray icon: " +
                            finished->error().message().toStdString());
        else
            logger_.info("🔔 The tray icon is registered with the StatusNotifier host");
    });
}

}  // namespace brimlet
