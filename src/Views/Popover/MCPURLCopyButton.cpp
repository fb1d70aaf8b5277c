/*
 * A header button that opens a PopoverWindow below itself, holding a ManualSetupPopover built for
 * the service's current local address. The QPointer to the window keeps a second click from
 * opening another while one is alive. The window's closed signal clears the shown flag.
 */
#include "Views/Popover/MCPURLCopyButton.h"

#include "Services/MCPServiceManager.h"
#include "Views/Onboarding/ManualSetupPopover.h"
#include "Views/Style/GradientButtonStyle.h"
#include "Views/Style/HeaderButtonStyle.h"
#include "Views/Style/ViewFonts.h"
#include "Views/Windows/PopoverWindow.h"

namespace brimlet {

MCPURLCopyButton::MCPURLCopyButton(MCPServiceManager& serviceManager, QWidget* parent)
    : StyledButton(std::make_shared<GradientButtonStyle>(headerButtonConfiguration()), parent),
      serviceManager_(serviceManager) {
    setObjectName(QStringLiteral("manualGuideButton"));
    setSymbol(QStringLiteral("book.fill"), 10);
    setText(QStringLiteral("Manual Guide"));
    setLabelFont(ViewFonts::caption());
    setLabelSpacing(4);
    setHoverScale(1.05);
    connect(this, &StyledButton::clicked, this, &MCPURLCopyButton::openManualSetup);
}

QString MCPURLCopyButton::serverURL() const {
    return QStringLiteral("http://localhost:") + QString::number(serviceManager_.servicePort()) +
           QString::fromStdString(serviceManager_.servicePath());
}

ManualSetupPopover* MCPURLCopyButton::manualSetup() const {
    // The cast holds because openManualSetup is the only place that creates `popover_`, always
    // around a ManualSetupPopover.
    return popover_ ? static_cast<ManualSetupPopover*>(popover_->content()) : nullptr;
}

void MCPURLCopyButton::openManualSetup() {
    // The flag is set even when a window is already open; the early return keeps it to one window.
    showManualSetup_ = true;
    if (popover_) return;
    // The address is read once, when the window opens; a later port change is not reflected in an
    // open guide.
    popover_ = new PopoverWindow(new ManualSetupPopover(serverURL()), this);
    connect(popover_, &PopoverWindow::closed, this, [this] { showManualSetup_ = false; });
    popover_->showAt(this, PopoverWindow::Edge::bottom);
}

}  // namespace brimlet
