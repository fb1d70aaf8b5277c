#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include <QObject>

#include "Platform/Desktop/KeyRepeatDetector.h"

namespace brimlet {

// Whether the user's own input in Brimlet just asked for what comes now: a
// window of Brimlet takes the keyboard only then. It watches every event the
// application gets from the window system and keeps the time of the last
// fresh press, a click or a key on one of Brimlet's windows (a key held down,
// repeating, is no fresh press). Made on the GUI thread, once the application
// exists, before the input it is to see; it lives as long as the process.
class RecentUserInput : public QObject {
    Q_OBJECT

public:
    // How long after such a press a window that comes still counts as asked for.
    static constexpr std::chrono::milliseconds window{1000};

    // The watch of the application, made at its first use.
    static RecentUserInput& shared();

    // Whether a fresh press came within `window`.
    bool justNow() const;
    // The window system's time of that press (on X, the server's clock in
    // milliseconds); 0 when it gave none.
    std::uint64_t lastPressTime() const { return lastPressTime_; }

    // Forgets the last press: the user has since gone to another program.
    void forget() { lastPress_.reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecentUserInput();
    bool isFreshPress(const QEvent* event);
    static bool landsOn(const QObject* watched, const QEvent* event);

    KeyRepeatDetector repeats_;
    std::optional<std::chrono::steady_clock::time_point> lastPress_;
    std::uint64_t lastPressTime_ = 0;
};

}  // namespace brimlet
