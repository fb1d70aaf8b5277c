/*
 * Holds the program's window the user switched to and returns the X input focus to it while the
 * user neither presses anything nor moves the pointer. start records the window, the press count
 * and the pointer position. The keyboard's owner then calls keyboardMayHaveMoved, which compares
 * against them, ends the hold on any change and counts returns up to mostReturns.
 */
#include "Platform/Desktop/SwitchedProgram.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "Platform/Desktop/KeyboardWhereabouts.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// Where the pointer is on the screen; none when it cannot be asked.
std::optional<std::pair<std::int16_t, std::int16_t>> pointerPosition(xcb_connection_t* connection) {
    // The reply is malloc'd by xcb and freed on every path; a failed query leaves it null.
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, X11Display::root(connection)), nullptr),
        &std::free);
    if (!pointer) return std::nullopt;
    return std::pair{pointer->root_x, pointer->root_y};
}

// Whether keys now reach a program's window that takes them.
bool reachAProgram(xcb_connection_t* connection, const KeyboardWhereabouts::Reading& reading) {
    // Counts only when the top-level over the focused window belongs to a program, as programIn
    // finds it.
    return reading.place == KeyboardWhereabouts::Place::program &&
           KeyboardWhereabouts::programIn(connection, X11Display::topLevel(connection, reading.window)) !=
               XCB_WINDOW_NONE;
}

}  // namespace

void SwitchedProgram::start(xcb_window_t window, std::uint64_t presses) {
    xcb_connection_t* connection = X11Display::connection();
    const auto pointer = connection != nullptr ? pointerPosition(connection) : std::nullopt;
    // With no X connection, pointer or window, nothing is held, and end clears any earlier hold.
    if (!pointer || window == XCB_WINDOW_NONE) {
        end();
        return;
    }
    window_ = window;
    presses_ = presses;
    std::tie(pointerX_, pointerY_) = *pointer;
    // Each start gives a fresh count of returns.
    returns_ = 0;
}

bool SwitchedProgram::keyboardMayHaveMoved(std::uint64_t presses) {
    xcb_connection_t* connection = X11Display::connection();
    if (window_ == XCB_WINDOW_NONE || connection == nullptr) return false;
    // A press or a pointer move since start, or a window that can no longer take the keyboard,
    // ends the hold for good.
    if (!stillKept(connection, presses)) {
        end();
        return false;
    }
    const KeyboardWhereabouts::Reading reading = KeyboardWhereabouts::now(connection);
    // Still on the window: no return is needed and none is counted.
    if (reading.place == KeyboardWhereabouts::Place::program && reading.window == window_) return false;
    // With mostReturns at 3, the keyboard is given back three times; a fourth stray move finds
    // returns_ at 3 and ends the hold.
    if (reachAProgram(connection, reading) || returns_ == mostReturns) {
        end();
        return false;
    }
    ++returns_;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    xcb_flush(connection);
    return true;
}

// Kept while the user has done nothing since (no press, the pointer where it
// was) and the window can have the keyboard.
bool SwitchedProgram::stillKept(xcb_connection_t* connection, std::uint64_t presses) const {
    const auto pointer = pointerPosition(connection);
    // Equal press counts and the same pointer position are both needed; a failed pointer query
    // counts as a move.
    return presses == presses_ && pointer && pointer->first == pointerX_ && pointer->second == pointerY_ &&
           KeyboardWhereabouts::canTakeTheKeyboard(connection, window_);
}

}  // namespace brimlet
