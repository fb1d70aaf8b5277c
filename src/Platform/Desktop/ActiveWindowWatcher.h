#pragma once

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSet>

namespace brimlet {

// Tells when another program's window becomes the active one: the window
// manager names the active window in _NET_ACTIVE_WINDOW (EWMH) where it
// writes it, on the root window or on the virtual root it keeps the windows
// in (ctwm's virtual screens), and each change of it to a window that is none
// of Brimlet's own signals, with the window it named before. Each request to the window
// manager (_NET_ACTIVE_WINDOW sent to the root window) to activate such a
// window signals too, with whether the window manager names that window
// active already as Brimlet hears the request: the window manager may grant
// it or refuse it (focus-stealing prevention), and one it grants for another
// window shows as a change. Facts only: what they mean is the keyboard's
// owner's to decide. X11 only; elsewhere, or without such a window manager,
// it never signals. Main thread only.
class ActiveWindowWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit ActiveWindowWatcher(QObject* parent = nullptr);
    ~ActiveWindowWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // `active` is named active now, `previous` was before;
    // `previousWasBrimlets` when that was one of Brimlet's windows then (it
    // may be gone now).
    void otherWindowActivated(std::uint32_t active, std::uint32_t previous, bool previousWasBrimlets);
    // `window` was asked to be made active; `namedActive` when the window
    // manager names it active now.
    void activationRequested(std::uint32_t window, bool namedActive);

private:
    // `place` (the root window or a virtual root) names another window active.
    void activeWindowChanged(std::uint32_t place);
    // Hears the active window named on the virtual roots there are now, or
    // on `virtualRoot`.
    void listenOnVirtualRoots();
    void listenOn(std::uint32_t virtualRoot);
    // The window named active now where the window manager writes it; none
    // when it names none.
    std::uint32_t namedActive() const;

    std::uint32_t activeWindowAtom_ = 0;
    // The virtual roots whose property changes Brimlet hears.
    QSet<std::uint32_t> virtualRoots_;
    // The requests a client sends the window manager about a window.
    QSet<std::uint32_t> requestTypes_;
    std::uint32_t activeWindow_ = 0;
    bool activeWasBrimlets_ = false;
};

}  // namespace brimlet
