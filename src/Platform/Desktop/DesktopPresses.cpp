#include "Platform/Desktop/DesktopPresses.h"

#include <cstdlib>
#include <memory>

#include <xcb/xinput.h>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/KeyboardWhereabouts.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Raw events of master devices came with XInput 2.1.
bool offersRawEvents(xcb_connection_t* connection) {
    XReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr),
        &std::free);
    return version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
}

bool onBareDesktop(xcb_connection_t* connection) {
    const xcb_window_t underPointer = X11Display::topLevelUnderPointer(connection);
    if (underPointer == XCB_WINDOW_NONE) return true;
    return !BrimletWindows::contains(connection, underPointer) &&
           KeyboardWhereabouts::showsBareDesktop(connection, underPointer);
}

}  // namespace

bool DesktopPresses::listen(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (extension == nullptr || !extension->present || !offersRawEvents(connection)) return false;
    opcode_ = extension->major_opcode;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    xcb_input_xi_select_events(connection, X11Display::root(connection), 1, &selection.head);
    xcb_flush(connection);
    return true;
}

DesktopPresses::Press DesktopPresses::heard(xcb_connection_t* connection, const xcb_generic_event_t* event) {
    if (opcode_ == 0 || (event->response_type & ~0x80) != XCB_GE_GENERIC) return Press::none;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != opcode_) return Press::none;
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
    if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
        if ((raw->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0) return Press::none;
        ++count_;
        return Press::key;
    }
    // Buttons 4 to 7 are the wheel's.
    if (generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS || raw->detail > 3) return Press::none;
    lastClickOnBareDesktop_ = onBareDesktop(connection);
    ++count_;
    return Press::click;
}

}  // namespace brimlet
