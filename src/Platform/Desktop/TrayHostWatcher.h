#pragma once

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace brimlet {

// Tells when a system tray takes over the screen: a tray host started or
// restarted announces itself with a MANAGER client message on the root
// window (the freedesktop system tray protocol), and Qt then docks the tray
// icon into it anew, on a panel that may look different. X11 only; on other
// platforms it never signals. Main thread only.
class TrayHostWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit TrayHostWatcher(QObject* parent = nullptr);
    ~TrayHostWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void trayHostChanged();

private:
    std::uint32_t managerAtom_ = 0;
};

}  // namespace brimlet
