#include "App/FullDiskAccessPanelController.h"

#include <QKeySequence>
#include <QShortcut>

#include "Platform/Desktop/ActivationPolicy.h"
#include "Platform/Desktop/WindowCloseWatcher.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Views/FullDiskAccessPanelView.h"

namespace brimlet {

FullDiskAccessPanelController& FullDiskAccessPanelController::shared() {
    static auto* instance = new FullDiskAccessPanelController();
    return *instance;
}

void FullDiskAccessPanelController::showPanel() {
    logger_.info("Showing full disk access panel");
    if (window_) {
        logger_.info("Bringing existing panel to front");
        ActivationPolicy::shared().hold(this);
        WindowPresenter::bringToFront(window_);
        setVisible(true);
        return;
    }
    createPanel();
}

void FullDiskAccessPanelController::createPanel() {
    logger_.info("Creating new full disk access panel");
    auto* window = new FullDiskAccessPanelView();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Full Disk Access"));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(escape, &QShortcut::activated, this, &FullDiskAccessPanelController::hidePanel);
    connect(window, &FullDiskAccessPanelView::settingsOpened, this, &FullDiskAccessPanelController::hidePanel);
    QPointer<FullDiskAccessPanelController> controller(this);
    windowDelegate_ = new WindowCloseWatcher(window, [controller] {
        ComponentLogger::shared<"FullDiskAccessPanelController">().info("Full disk access panel will close");
        if (controller) controller->windowWillClose();
    });
    window_ = window;
    setVisible(true);
    ActivationPolicy::shared().hold(this);
    QScreen* screen = WindowPresenter::targetScreen();
    WindowPresenter::orderFrontAndFadeIn(window, screen, logger_,
                                         {.movingPrefix = "🎯 Moving panel to screen center: (",
                                          .finalPositionPrefix = "✅ Final panel position: ",
                                          .logsWindowSize = false,
                                          .noScreenWarning = std::nullopt});
    logger_.info("Full disk access panel created and displayed");
}

void FullDiskAccessPanelController::hidePanel() {
    logger_.info("Hiding full disk access panel");
    if (window_) window_->close();
    forgetWindow();
    setVisible(false);
    ActivationPolicy::shared().release(this);
}

void FullDiskAccessPanelController::windowWillClose() {
    forgetWindow();
    setVisible(false);
    ActivationPolicy::shared().release(this);
}

void FullDiskAccessPanelController::forgetWindow() {
    window_ = nullptr;
    windowDelegate_ = nullptr;
}

void FullDiskAccessPanelController::setVisible(bool visible) {
    isVisible_ = visible;
    emit isVisibleChanged(visible);
}

}  // namespace brimlet
