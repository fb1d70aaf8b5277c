#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QScreen;
class QWidget;

namespace brimlet {

class ComponentLogger;

// Shows one of Brimlet's windows on the screen under the pointer: transparent
// first, ordered front, then (on the next pass of the event loop) centred on
// the screen's visible frame and faded in over 0.2 s.
class WindowPresenter {
public:
    // What the deferred placement logs; each window has its own wording.
    struct LogLines {
        std::string movingPrefix;         // followed by "x, y)"
        std::string finalPositionPrefix;  // followed by the window's frame
        bool logsWindowSize = false;      // "📐 Window size: (w, h)"
        std::optional<std::string> noScreenWarning;
    };

    static constexpr int fadeDurationMilliseconds = 200;

    // The screen under the pointer, else the primary screen, else the first.
    static QScreen* targetScreen();

    // Sets the opacity to 0, shows, raises and activates the window, and
    // queues the placement and fade-in.
    static void orderFrontAndFadeIn(QWidget* window, QScreen* screen, const ComponentLogger& logger,
                                    const LogLines& lines);

    // The placement and fade, run at once (the queued block).
    static void placeAndFadeIn(QWidget* window, QScreen* screen, const ComponentLogger& logger, const LogLines& lines);

    // Restores a minimised window, then raises and activates it.
    static void bringToFront(QWidget* window);
    // The same for a card the user's press at `pressTime` (on the X server's
    // clock) armed: its one request for the keyboard carries that time, so
    // that a window manager can tell a request that comes late from the
    // user's later moves.
    static void bringCardToFront(QWidget* card, std::uint32_t pressTime);
    // Closes every open popup, the topmost first: a window brought to the
    // front would otherwise stay under a popover.
    static void closePopovers();
    // Closes every open popup, the topmost first, as a click outside them
    // would: another program's window became the active one. A popup that
    // refuses to close (a consent card, which only its answer ends) is hidden
    // instead, and its owner shows it again as a window of its own.
    static void dismissPopovers();
};

}  // namespace brimlet
