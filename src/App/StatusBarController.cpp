#include "App/StatusBarController.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include "App/SharedInstance.h"
#include "Platform/Desktop/AnchoredPopover.h"
#include "Platform/Desktop/KeyboardArbiter.h"
#include "Platform/Desktop/PopupGrab.h"
#include "Platform/Desktop/StatusNotifierDock.h"
#include "Platform/Desktop/TrayHostWatcher.h"
#include "Platform/Desktop/WindowManagerHints.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Platform/Foundation/EnvironmentSettings.h"
#include "Views/Popover/ContentView.h"

namespace brimlet {
namespace {

// The click on the icon that closes an open popover reaches the popover
// first (as a click outside it) and the icon right after; such a click must
// not open the popover again.
constexpr qint64 closingClickWindowMilliseconds = 300;

// The tray embeds the icon a moment after it shows; the panel around it is
// read again at these times after showing (the tray gives no signal).
constexpr int panelReadingDelaysMilliseconds[] = {250, 1000, 3000, 10000};

}  // namespace

StatusBarController::StatusBarController(std::function<ContentView*()> makeContentView)
    : makeContentView_(std::move(makeContentView)), popOver_(new AnchoredPopover()) {
    connect(popOver_, &AnchoredPopover::closed, this, [this] { sinceClosed_.start(); });
    // Who gets the keyboard, and when the user left the popovers for another
    // program, is decided in one place. Made before the hints: the hints'
    // filter, installed last, runs first, so the arbiter reads the WM_HINTS a
    // card is shown with.
    new KeyboardArbiter(this);
    new WindowManagerHints(this);
    // Made before the tray icon: it asks what Qt asks at its first icon.
    statusNotifierDock_ = new StatusNotifierDock(QStringLiteral("Brimlet"), this);
    connect(statusNotifierDock_, &StatusNotifierDock::activated, this, [this](QPoint at) {
        statusNotifierClick_ = at;
        statusItemActivated(QSystemTrayIcon::Trigger);
    });
    setupStatusBar();
    watchPanelChanges();
}

StatusBarController::~StatusBarController() {
    delete statusBarItem_;
    delete popOver_;
}

StatusBarController& StatusBarController::shared() { return SharedInstance<StatusBarController>::get(); }

void StatusBarController::setupStatusBar() {
    delete statusBarItem_;
    statusBarItem_ = new QSystemTrayIcon(this);
    setupPopover();
    updateIconForPanel();
    statusBarItem_->setToolTip(QStringLiteral("Brimlet"));
    connect(statusBarItem_, &QSystemTrayIcon::activated, this, &StatusBarController::statusItemActivated);
    // On X11 a shown icon docks in a tray that appears later (the panel's, as
    // it starts at login) and in one that restarts; elsewhere only a tray
    // there now takes it. A StatusNotifier host that starts later gets the
    // icon from the dock.
    const bool xembedTrayMayCome = QGuiApplication::platformName() == QStringLiteral("xcb");
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!xembedTrayMayCome && !statusNotifierDock_->active()) {
            logger_.warning("⚠️ No system tray available; Brimlet keeps running without its tray icon");
            return;
        }
        logger_.info("⏳ No system tray yet; the tray icon docks when a tray appears");
        if (!xembedTrayMayCome) return;
    }
    statusBarItem_->show();
    readPanelAfterDocking();
}

void StatusBarController::readPanelAfterDocking() {
    if (!statusBarItem_) return;
    for (int delay : panelReadingDelaysMilliseconds)
        QTimer::singleShot(delay, statusBarItem_, [this] { updateIconForPanel(); });
}

void StatusBarController::watchPanelChanges() {
    // A restarted tray host docks the icon anew, perhaps on a panel of
    // another colour; a new palette, colour scheme or screen may change what
    // the panel looks like or where the icon sits.
    connect(new TrayHostWatcher(this), &TrayHostWatcher::trayHostChanged, this,
            &StatusBarController::readPanelAfterDocking);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        readPanelAfterDocking();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &StatusBarController::readPanelAfterDocking);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &StatusBarController::readPanelAfterDocking);
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    qGuiApp->installEventFilter(this);
}

void StatusBarController::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &StatusBarController::readPanelAfterDocking);
}

bool StatusBarController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) readPanelAfterDocking();
    return QObject::eventFilter(watched, event);
}

void StatusBarController::updateIconForPanel() {
    if (!statusBarItem_) return;
    const auto override = TrayIconAppearance::fromOverride(QString::fromStdString(EnvironmentSettings::trayPanel()));
    const auto sampled = override ? std::nullopt : TrayIconAppearance::sampleScreen(statusBarItem_->geometry());
    const auto panel = TrayIconAppearance::choose(override, sampled, QGuiApplication::palette());
    if (panel == iconPanel_ && !statusBarItem_->icon().isNull()) return;
    iconPanel_ = panel;
    QIcon image(TrayIconAppearance::iconResource(panel));
    if (image.isNull()) return;
    statusBarItem_->setIcon(image);
    statusNotifierDock_->setIcon(image);
}

void StatusBarController::setupPopover() {
    ContentView* content = makeContentView_();
    content->setFixedWidth(ContentView::fixedWidth);
    popOver_->setContentWidget(content);
    hostingController_ = content;
}

void StatusBarController::statusItemActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
        if (!popOver_->isShown() && sinceClosed_.isValid() && sinceClosed_.elapsed() < closingClickWindowMilliseconds)
            return;
        togglePopover();
    }
}

ContentView* StatusBarController::hostingController() const { return hostingController_; }

QRect StatusBarController::anchorRect() const {
    QRect icon = statusBarItem_ ? statusBarItem_->geometry() : QRect();
    if (icon.isValid() && !icon.isEmpty()) return icon;
    if (!statusNotifierClick_.isNull()) return QRect(statusNotifierClick_, QSize(1, 1));
    return QRect(QCursor::pos(), QSize(1, 1));
}

void StatusBarController::togglePopover() {
    if (!statusBarItem_) return;
    if (popOver_->isShown()) {
        popOver_->performClose();
        return;
    }
    if (!hostingController_) setupPopover();
    updateIconForPanel();  // the tray has surely placed the icon by the time it is clicked
    popOver_->showRelativeTo(anchorRect());
    // The popover takes the keyboard by its grab; the window system's focus
    // comes along, so that the window manager counts no other window active
    // while it is open, and any window it activates then is a change.
    PopupGrab::focus(popOver_);
}

}  // namespace brimlet
