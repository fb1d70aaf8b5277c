#pragma once

#include <QPointer>

#include "Views/Controls/StyledButton.h"
#include "Views/Windows/PopoverWindow.h"

namespace brimlet {

class MCPServiceManager;

class ManualSetupPopover;

// The "Manual Guide" button of the details panel: opens the manual setup
// guide below itself for the server's current address.
class MCPURLCopyButton : public StyledButton {
    Q_OBJECT

public:
    explicit MCPURLCopyButton(MCPServiceManager& serviceManager, QWidget* parent = nullptr);

    // "http://localhost:" + the current port + the service path, read on every call.
    QString serverURL() const;
    bool showManualSetup() const { return showManualSetup_; }
    ManualSetupPopover* manualSetup() const;
    void openManualSetup();

private:
    MCPServiceManager& serviceManager_;
    bool showManualSetup_ = false;
    QPointer<PopoverWindow> popover_;
};

}  // namespace brimlet
