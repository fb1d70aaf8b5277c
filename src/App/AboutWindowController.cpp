/*
 * Builds the About window once, in the constructor, and shows it again on each request, centred on
 * the screen under the pointer. The view gets a close callback, and an Escape shortcut is
 * connected to the same close(). The window is then handed to the base class through adoptWindow
 * with the kept lifetime, so later calls reuse it. showAboutWindow logs where the pointer and the
 * target screen are, marks the window shown and orders it to the front with a fade.
 */
#include "App/AboutWindowController.h"

#include <QCursor>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>

#include "App/SharedInstance.h"
#include "Platform/Desktop/WindowPlacement.h"
#include "Views/Windows/AboutWindowView.h"

namespace brimlet {

AboutWindowController::AboutWindowController() : WindowController("AboutWindowController", Lifetime::kept, nullptr) {
    auto* window = new AboutWindowView([this] { close(); });
    window->setWindowTitle(QStringLiteral("About Brimlet"));
    // Escape closes it, as it closes Brimlet's other windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
    adoptWindow(window, std::nullopt);
}

AboutWindowController& AboutWindowController::shared() {
    return SharedInstance<AboutWindowController>::make();
}

void AboutWindowController::showAboutWindow() {
    logger().info("Showing about window");
    // When the base class holds no window, the call only logs an error and shows nothing.
    if (!window()) {
        logger().error("❌ No window available to show");
        return;
    }
    // The screen may be null. The log then says Unknown, and orderFrontAndFadeIn gets the null
    // screen, for which a fallback warning text is supplied.
    QScreen* screen = WindowPresenter::targetScreen();
    logger().info("🖱️ Mouse location: " + WindowPlacement::formatPoint(QPointF(QCursor::pos())));
    logger().info("📺 Target screen: " + (screen ? screen->name().toStdString() : std::string("Unknown")));
    markShown();
    orderFrontAndFadeIn(screen, {.movingPrefix = "🎯 Moving window to screen center: (",
                                 .finalPositionPrefix = "✅ Final window position: ",
                                 .logsWindowSize = true,
                                 .noScreenWarning = "⚠️ No target screen found, using fallback center"});
    logger().info("About window displayed");
}

}  // namespace brimlet
