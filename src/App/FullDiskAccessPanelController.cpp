/*
 * Shows the Full Disk Access help panel, reusing one that already exists or building a new one.
 * showPanel tries bringExistingToFront first and calls createPanel only when that fails.
 * createPanel builds the view and routes both Escape and the view's settingsOpened signal to
 * hidePanel. It then adopts the window with a close-log message and fades it in on the target
 * screen. hidePanel ends the panel through the base class's hideWindow, and the forgottenOnClose
 * lifetime means the next showPanel builds a fresh panel.
 */
#include "App/FullDiskAccessPanelController.h"

#include <QKeySequence>
#include <QShortcut>

#include "App/SharedInstance.h"
#include "Views/Windows/FullDiskAccessPanelView.h"

namespace brimlet {

FullDiskAccessPanelController::FullDiskAccessPanelController(ActivationPolicy& policy)
    : WindowController("FullDiskAccessPanelController", Lifetime::forgottenOnClose, &policy) {}

FullDiskAccessPanelController& FullDiskAccessPanelController::shared() {
    return SharedInstance<FullDiskAccessPanelController>::get();
}

void FullDiskAccessPanelController::showPanel() {
    logger().info("Showing full disk access panel");
    // A true result means an existing panel was raised, so no second panel is created.
    if (bringExistingToFront("Bringing existing panel to front")) return;
    createPanel();
}

void FullDiskAccessPanelController::createPanel() {
    logger().info("Creating new full disk access panel");
    auto* window = new FullDiskAccessPanelView();
    window->setWindowTitle(QStringLiteral("Full Disk Access"));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(escape, &QShortcut::activated, this, &FullDiskAccessPanelController::hidePanel);
    // Opening settings from the panel hides the panel the same way Escape does.
    connect(window, &FullDiskAccessPanelView::settingsOpened, this, &FullDiskAccessPanelController::hidePanel);
    adoptWindow(window, "Full disk access panel will close");
    markShown();
    orderFrontAndFadeIn(WindowPresenter::targetScreen(),
                        {.movingPrefix = "🎯 Moving panel to screen center: (",
                         .finalPositionPrefix = "✅ Final panel position: ",
                         .logsWindowSize = false,
                         .noScreenWarning = std::nullopt});
    logger().info("Full disk access panel created and displayed");
}

void FullDiskAccessPanelController::hidePanel() {
    logger().info("Hiding full disk access panel");
    hideWindow();
}

}  // namespace brimlet
