#pragma once

#include <Qt>

namespace brimlet {

// Hands a click on a window of another program to that program. A popup holds
// the pointer, so such a click reaches only the popup; once the popup has let
// the pointer go, `click` presses and releases the button again where the
// pointer is, through the X server's test extension, and the window under the
// pointer gets the click. Does nothing where there is no X server (Wayland,
// the offscreen platform) or no such extension; answers whether it clicked.
class ForeignClickForwarder {
public:
    static bool isAvailable();
    static bool click(Qt::MouseButton button);
};

}  // namespace brimlet
