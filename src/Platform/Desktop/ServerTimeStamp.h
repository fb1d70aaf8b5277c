#pragma once

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace brimlet {

// The X server's time now, as it stamps its input events: asked for, it
// changes a property of a hidden window of its own, and the server's notice
// of that change carries its time, in the same stream as the keys and
// clicks. An event of the stream that comes before the stamp happened before
// it; one stamped later than it, after it. Several asks in a row are told
// once, by the last. X11 only; elsewhere it is not `available()` and never
// tells. Main thread only.
class ServerTimeStamp : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit ServerTimeStamp(QObject* parent = nullptr);
    ~ServerTimeStamp() override;

    bool available() const { return window_ != 0; }
    // Asks for the server's time now; `stamped` tells it.
    void request();
    // Whether an ask is not yet answered.
    bool pending() const { return pending_ > 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The server's time (in milliseconds, wrapping) as it took the last ask.
    void stamped(std::uint32_t serverTime);

private:
    std::uint32_t window_ = 0;
    std::uint32_t atom_ = 0;
    int pending_ = 0;
};

}  // namespace brimlet
