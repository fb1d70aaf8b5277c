#pragma once

#include "App/WindowController.h"

namespace brimlet {

// The Full Disk Access help panel: made on demand, brought to the front when
// it already shows, forgotten when it closes. While it shows it holds the
// regular activation policy. Main thread only.
class FullDiskAccessPanelController : public WindowController {
    Q_OBJECT

public:
    explicit FullDiskAccessPanelController(ActivationPolicy& policy);

    // The one the application made at launch.
    static FullDiskAccessPanelController& shared();

    void showPanel();
    void hidePanel();

private:
    void createPanel();
};

}  // namespace brimlet
