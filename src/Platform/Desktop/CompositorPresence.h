#pragma once

namespace brimlet {

// Whether the desktop draws windows through a compositing manager, so that
// transparent pixels of a window show what lies behind it. On an X server
// without one they show black: rounded windows then keep to their shape with
// a mask. Wayland and the offscreen platform count as composited.
class CompositorPresence {
public:
    static bool isActive();
};

}  // namespace brimlet
