#include "Platform/Desktop/WindowPresenter.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "Platform/Desktop/InputHint.h"
#include "Platform/Desktop/WindowActivation.h"
#include "Platform/Desktop/WindowPlacement.h"
#include "Platform/Desktop/X11Display.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {
namespace {

void centreWithoutScreen(QWidget* window) {
    if (QScreen* screen = window->screen()) {
        QRect available = screen->availableGeometry();
        window->move(available.center() - window->rect().center());
    }
    window->setWindowOpacity(1.0);
}

// A minimised or hidden window is mapped again first: raising alone leaves
// an iconified window in the taskbar. A window that told the window manager
// it takes no keyboard takes it now.
void showRaisedTakingTheKeyboard(QWidget* window) {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isVisible()) window->show();
    window->raise();
    InputHint::set(window, true);
}

void fadeIn(QWidget* window) {
    auto* animation = new QPropertyAnimation(window, "windowOpacity", window);
    animation->setDuration(WindowPresenter::fadeDurationMilliseconds);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

void WindowPresenter::closePopovers() {
    // Each close ends the topmost popup; one that refuses to close ends the loop.
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
         popup = QApplication::activePopupWidget()) {
        if (!popup->close()) break;
    }
}

void WindowPresenter::dismissPopovers() {
    // Each pass ends the topmost popup; the bound keeps a popup that neither
    // closes nor hides from holding the loop.
    constexpr int mostPopups = 32;
    QWidget* popup = QApplication::activePopupWidget();
    for (int left = mostPopups; popup != nullptr && left > 0; --left, popup = QApplication::activePopupWidget()) {
        if (!popup->close()) popup->hide();
    }
}

QScreen* WindowPresenter::targetScreen() {
    const auto screens = QGuiApplication::screens();
    QList<QRectF> frames;
    for (QScreen* screen : screens) frames.append(QRectF(screen->geometry()));
    std::optional<qsizetype> mainIndex;
    if (QScreen* primary = QGuiApplication::primaryScreen()) mainIndex = screens.indexOf(primary);
    auto index = WindowPlacement::targetScreenIndex(frames, QPointF(QCursor::pos()), mainIndex);
    return index ? screens[*index] : nullptr;
}

void WindowPresenter::orderFrontAndFadeIn(QWidget* window, QScreen* screen, const ComponentLogger& logger,
                                          const LogLines& lines) {
    window->setWindowOpacity(0.0);
    window->show();
    bringToFront(window);
    QPointer<QWidget> guardedWindow(window);
    QPointer<QScreen> guardedScreen(screen);
    const bool hadScreen = screen != nullptr;
    QTimer::singleShot(0, window, [guardedWindow, guardedScreen, hadScreen, logger, lines] {
        if (!guardedWindow) return;
        placeAndFadeIn(guardedWindow, hadScreen ? guardedScreen.data() : nullptr, logger, lines);
    });
}

void WindowPresenter::placeAndFadeIn(QWidget* window, QScreen* screen, const ComponentLogger& logger,
                                     const LogLines& lines) {
    if (screen == nullptr) {
        if (lines.noScreenWarning) logger.warning(*lines.noScreenWarning);
        centreWithoutScreen(window);
        return;
    }
    const QRectF visible(screen->availableGeometry());
    const QRectF frame(window->frameGeometry());
    const QPointF origin = WindowPlacement::centredOrigin(visible, frame.size());
    logger.info(lines.movingPrefix + WindowPlacement::formatNumber(origin.x()) + ", " +
                WindowPlacement::formatNumber(origin.y()) + ")");
    logger.info("📺 Target screen: " + screen->name().toStdString() + " - frame: " +
                WindowPlacement::formatRect(QRectF(screen->geometry())));
    if (lines.logsWindowSize) logger.info("📐 Window size: " + WindowPlacement::formatSize(frame.size()));
    window->move(origin.toPoint());
    fadeIn(window);
    logger.info(lines.finalPositionPrefix + WindowPlacement::formatRect(QRectF(window->frameGeometry())));
}

void WindowPresenter::bringToFront(QWidget* window) {
    showRaisedTakingTheKeyboard(window);
    window->activateWindow();
    // Qt asks as an application, which focus-stealing prevention may hold
    // back; the user asked for this window.
    WindowActivation::request(window);
}

void WindowPresenter::bringCardToFront(QWidget* card, std::uint32_t pressTime) {
    showRaisedTakingTheKeyboard(card);
    // Qt's own request would carry the time of the last event Qt read, which,
    // read late, may be a move the user made after the press.
    if (X11Display::connection() == nullptr) card->activateWindow();
    else WindowActivation::request(card, pressTime);
}

}  // namespace brimlet
