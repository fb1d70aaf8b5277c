#include "Platform/Desktop/BrimletWindows.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QWindow>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

using Windows = std::vector<xcb_window_t>;

bool holds(const Windows& windows, xcb_window_t window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

Windows ourTopLevels() {
    Windows ours;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() != nullptr && window->isTopLevel())
            ours.push_back(static_cast<xcb_window_t>(window->winId()));
    return ours;
}

// `window` and its ancestors below the root window, `window` first; empty
// for a window that is gone.
Windows lineage(xcb_connection_t* connection, xcb_window_t window) {
    // Frames are a few windows deep at most, in a virtual root perhaps.
    constexpr int deepest = 10;
    const xcb_window_t root = X11Display::root(connection);
    Windows line;
    for (int up = 0; up < deepest && window != XCB_WINDOW_NONE && window != root; ++up) {
        line.push_back(window);
        window = X11Display::parent(connection, window);
    }
    return window == root ? line : Windows{};
}

// Whether `window` is, or holds a few windows down, another program's window
// that a window manager manages.
bool holdsAProgram(xcb_connection_t* connection, xcb_window_t window, const Windows& ours, int depth = 3) {
    if (!holds(ours, window) && X11Display::wmState(connection, window)) return true;
    if (depth == 0) return false;
    return std::ranges::any_of(X11Display::children(connection, window),
                               [&](xcb_window_t child) { return holdsAProgram(connection, child, ours, depth - 1); });
}

// The frame of Brimlet's window whose lineage is `line`: the farthest of its
// ancestors that holds no other program's window, below any virtual root and
// any window over the whole screen.
xcb_window_t frameOf(xcb_connection_t* connection, const Windows& line, const Windows& ours,
                     const Windows& virtualRoots) {
    xcb_window_t frame = line.front();
    for (std::size_t up = 1; up < line.size(); ++up) {
        const xcb_window_t above = line[up];
        if (holds(virtualRoots, above) || (up + 1 == line.size() && X11Display::coversTheScreen(connection, above)))
            break;
        const Windows beside = X11Display::children(connection, above);
        if (std::ranges::any_of(beside, [&](xcb_window_t child) {
                return child != frame && holdsAProgram(connection, child, ours);
            }))
            break;
        frame = above;
    }
    return frame;
}

}  // namespace

bool BrimletWindows::contains(xcb_connection_t* connection, xcb_window_t window) {
    return windowHolding(connection, window) != XCB_WINDOW_NONE;
}

xcb_window_t BrimletWindows::windowHolding(xcb_connection_t* connection, xcb_window_t window) {
    if (window == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    const Windows ours = ourTopLevels();
    if (holds(ours, window)) return window;
    const Windows line = lineage(connection, window);
    if (line.empty()) return XCB_WINDOW_NONE;
    const Windows virtualRoots = X11Display::virtualRoots(connection);
    for (const xcb_window_t id : ours) {
        // A frame holding both lies below the same child of the root window.
        const Windows ourLine = lineage(connection, id);
        if (ourLine.empty() || ourLine.back() != line.back()) continue;
        if (holds(line, frameOf(connection, ourLine, ours, virtualRoots))) return id;
    }
    return XCB_WINDOW_NONE;
}

xcb_window_t BrimletWindows::frameAround(xcb_connection_t* connection, xcb_window_t window) {
    const Windows line = lineage(connection, window);
    if (line.empty()) return window;
    return frameOf(connection, line, ourTopLevels(), X11Display::virtualRoots(connection));
}

xcb_window_t BrimletWindows::inputFocus(xcb_connection_t* connection) {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

bool BrimletWindows::isNowhere(xcb_connection_t* connection, xcb_window_t focus) {
    return focus == XCB_WINDOW_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == X11Display::root(connection);
}

}  // namespace brimlet
