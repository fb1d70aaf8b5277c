#pragma once

#include "App/WindowController.h"

namespace brimlet {

// The About window: built once, shown on demand centred on the screen under
// the pointer with a 0.2 s fade, closed by its own close button and shown
// again as the same window. It does not change the activation policy.
class AboutWindowController : public WindowController {
    Q_OBJECT

public:
    AboutWindowController();

    // Made on first use, kept until the process ends (no destruction after
    // the application object is gone), like its window.
    static AboutWindowController& shared();

    void showAboutWindow();
};

}  // namespace brimlet
