#pragma once

class QWidget;

namespace brimlet {

// The rounded card that Brimlet's own dialogs are drawn on (the consent
// question, the alerts): the window colour with a thin edge. With a
// compositor the corners outside the card are transparent. Without one a
// window has no transparent pixels: the card then fills the whole window and
// the mask cuts the corners away, so no half-transparent pixel along the
// edge shows black (as it would at a scale of 2, where the mask's steps are
// two pixels wide).
class DialogCard {
public:
    static constexpr int cornerRadius = 12;

    // Paints the card over the whole of `window`.
    static void paint(QWidget& window);
    // Sets the window's mask to the card's shape where there is no
    // compositor, and clears it where there is one.
    static void updateMask(QWidget& window);
};

}  // namespace brimlet
