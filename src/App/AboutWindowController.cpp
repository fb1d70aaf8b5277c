#include "App/AboutWindowController.h"

#include <QCursor>
#include <QScreen>

#include "Platform/Desktop/WindowPlacement.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Views/AboutWindowView.h"

namespace brimlet {

AboutWindowController::AboutWindowController() : window_(new AboutWindowView()) {
    window_->setWindowTitle(QStringLiteral("About Brimlet"));
}

AboutWindowController& AboutWindowController::shared() {
    // Kept until the process ends, like its window (no destruction after
    // the application object is gone).
    static auto* instance = new AboutWindowController();
    return *instance;
}

void AboutWindowController::showAboutWindow() {
    logger_.info("Showing about window");
    if (!window_) {
        logger_.error("❌ No window available to show");
        return;
    }
    QScreen* screen = WindowPresenter::targetScreen();
    logger_.info("🖱️ Mouse location: " + WindowPlacement::formatPoint(QPointF(QCursor::pos())));
    logger_.info("📺 Target screen: " + (screen ? screen->name().toStdString() : std::string("Unknown")));
    WindowPresenter::orderFrontAndFadeIn(window_, screen, logger_,
                                         {.movingPrefix = "🎯 Moving window to screen center: (",
                                          .finalPositionPrefix = "✅ Final window position: ",
                                          .logsWindowSize = true,
                                          .noScreenWarning = "⚠️ No target screen found, using fallback center"});
    logger_.info("About window displayed");
}

void AboutWindowController::close() {
    if (window_) window_->close();
}

}  // namespace brimlet
