/*
 * Tests the shell's placement, policy, panel, updater, status bar, tray icon and GUI-thread
 * executor code. The pure placement and appearance functions are checked against tables of fixed
 * rectangles and colours, while the widget tests show real windows on the primary screen and read
 * the log lines the shell test environment captures. Several slots share process-wide singletons
 * such as ActivationPolicy::shared, StatusBarController::shared and MCPServiceManager::shared, so
 * each releases what it holds before the next runs. main registers UpdateCheckResult as a metatype
 * so QSignalSpy can store it as a signal argument.
 */
#include <fstream>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "App/BrimletApp.h"
#include "App/FullDiskAccessPanelController.h"
#include "App/StatusBarController.h"
#include "App/Updater.h"
#include "Platform/Desktop/ActivationPolicy.h"
#include "Platform/Desktop/AnchoredPopover.h"
#include "Platform/Desktop/PopoverPlacement.h"
#include "Platform/Desktop/QtMainThread.h"
#include "Platform/Desktop/TrayIconAppearance.h"
#include "Platform/Desktop/WindowPlacement.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Services/MCPServiceManager.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Popover/ContentView.h"
#include "Views/Popover/QuitButtonView.h"
#include "Views/Windows/PopoverWindow.h"
#include "support/ShellTestEnvironment.h"

using namespace brimlet;

class ShellControllersTests : public QObject {
    Q_OBJECT

public:
    explicit ShellControllersTests(testing::ShellTestEnvironment& environment) : environment_(environment) {}

private slots:
    void targetScreenIsTheOneUnderThePointerWithFallbacks();
    void windowIsCentredUnroundedOnTheVisibleFrame();
    void numbersAreLoggedInTheirShortestFormWithAPoint();
    void popoverOpensBelowOrAboveItsAnchorAndStaysOnScreen();
    void activationPolicyIsCountedPerHolder();
    void fullDiskAccessPanelIsCreatedOnceAndForgottenOnClose();
    void closingThePanelKeepsTheRegularPolicyForAnotherHolder();
    void updaterReportsALocalFeedAndCannotCheckWithoutOne();
    void statusBarPopoverHostsTheContentView320Wide();
    void trayGlyphFollowsThePanelAroundTheIcon();
    void viewPopoversFlipShiftOrScrollToStayOnTheScreen();
    void bringingToFrontRestoresAMinimisedWindow();
    void anchoredPopoverArrowFacesItsAnchor();
    void quitInThePopoverStopsTheServiceFirst();
    void workQueuedOnTheGuiThreadIsDroppedWhenItsExecutorGoes();

private:
    // Held by reference so the slots can read and clear the captured logs and use the test home
    // directory.
    testing::ShellTestEnvironment& environment_;
};

// Two side-by-side screens; each case gives a pointer, the main screen's index and the expected
// index.
void ShellControllersTests::targetScreenIsTheOneUnderThePointerWithFallbacks() {
    const QList<QRectF> screens{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)};
    struct Case { QPointF pointer; std::optional<qsizetype> main; std::optional<qsizetype> expected; };
    const Case cases[] = {
        {{100, 100}, 0, 0},
        {{2000, 500}, 0, 1},
        {{1920, 500}, 0, 1},          // on the shared edge: the screen whose minimum edge it is
        {{1919.5, 1079.5}, 1, 0},
        {{5000, 5000}, 1, 1},         // on no screen: the main one
        {{-1, -1}, std::nullopt, 0},  // nor a main one: the first
    };
    // The fourth case returns 0 although main is 1, because the pointer lies inside the first
    // screen; the main index is used only when the pointer is on no screen.
    for (const auto& c : cases)
        QCOMPARE(WindowPlacement::targetScreenIndex(screens, c.pointer, c.main), c.expected);
    // With no screens at all there is nothing to pick, so the result is empty.
    QCOMPARE(WindowPlacement::targetScreenIndex({}, QPointF(0, 0), std::nullopt), std::nullopt);
}

void ShellControllersTests::windowIsCentredUnroundedOnTheVisibleFrame() {
    // The origin is not rounded: x = 0 + (1920 - 400) / 2 = 760 and y = 25 + (1055 - 320) / 2 =
    // 392.5; in the second case x = 1920 + (1280 - 345) / 2 = 2387.5 and y = (1000 - 301) / 2 =
    // 349.5.
    QCOMPARE(WindowPlacement::centredOrigin(QRectF(0, 25, 1920, 1055), QSizeF(400, 320)), QPointF(760, 392.5));
    QCOMPARE(WindowPlacement::centredOrigin(QRectF(1920, 0, 1280, 1000), QSizeF(345, 301)), QPointF(2387.5, 349.5));
}

void ShellControllersTests::numbersAreLoggedInTheirShortestFormWithAPoint() {
    // Whole numbers keep a trailing .0 while others use their shortest digits, as in 0.1 and 3.25.
    QCOMPARE(WindowPlacement::formatNumber(760), std::string("760.0"));
    QCOMPARE(WindowPlacement::formatNumber(392.5), std::string("392.5"));
    QCOMPARE(WindowPlacement::formatNumber(0.1), std::string("0.1"));
    QCOMPARE(WindowPlacement::formatRect(QRectF(0, 0, 1920, 1080)), std::string("(0.0, 0.0, 1920.0, 1080.0)"));
    QCOMPARE(WindowPlacement::formatPoint(QPointF(612, 3.25)), std::string("(612.0, 3.25)"));
}

void ShellControllersTests::popoverOpensBelowOrAboveItsAnchorAndStaysOnScreen() {
    using Edge = PopoverPlacement::Edge;
    const QRect screen(0, 0, 1920, 1080);
    const QSize popover(320, 200);
    struct Case { QRect anchor; Edge edge; QPoint expected; };
    // A 4-pixel gap separates popover and anchor: below gives y = 24 + 4 = 28 and x = 912 - 160 =
    // 752; at the bottom panel y = 1056 - 200 - 4 = 852; near the right edge x is clamped to 1920
    // - 320 = 1600; trailing gives x = 300 + 4 = 304 with y = 120 - 100 = 20, and with no room
    // right x = 1700 - 320 - 4 = 1376.
    const Case cases[] = {
        {QRect(900, 0, 24, 24), Edge::below, QPoint(752, 28)},       // top panel: under the icon, centred
        {QRect(900, 1056, 24, 24), Edge::below, QPoint(752, 852)},   // bottom panel: above it
        {QRect(1900, 0, 20, 24), Edge::below, QPoint(1600, 28)},     // kept inside the right edge
        {QRect(100, 100, 200, 40), Edge::trailing, QPoint(304, 20)}, // to the right
        {QRect(1700, 500, 200, 40), Edge::trailing, QPoint(1376, 420)},  // no room right: to the left
    };
    for (const auto& c : cases) QCOMPARE(PopoverPlacement::origin(c.anchor, popover, screen, c.edge), c.expected);
}

void ShellControllersTests::activationPolicyIsCountedPerHolder() {
    // A private instance keeps this test from touching the shared policy.
    ActivationPolicy policy;
    std::vector<ActivationPolicy::Policy> changes;
    policy.setObserver([&](ActivationPolicy::Policy value) { changes.push_back(value); });
    int panel = 0, onboarding = 0;
    // Holding twice with the same pointer still counts as a single holder, as the holderCount of 2
    // shows.
    policy.hold(&panel);
    policy.hold(&panel);
    policy.hold(&onboarding);
    QCOMPARE(policy.holderCount(), size_t(2));
    policy.release(&panel);
    QCOMPARE(policy.policy(), ActivationPolicy::Policy::regular);
    policy.release(&panel);
    policy.release(&onboarding);
    QCOMPARE(policy.policy(), ActivationPolicy::Policy::accessory);
    // The observer hears only the two transitions, regular on the first hold and accessory on the
    // last release, not every hold or release.
    QCOMPARE(changes, (std::vector{ActivationPolicy::Policy::regular, ActivationPolicy::Policy::accessory}));
}

void ShellControllersTests::fullDiskAccessPanelIsCreatedOnceAndForgottenOnClose() {
    FullDiskAccessPanelController controller(ActivationPolicy::shared());
    auto& logs = environment_.logs();
    logs.clear();
    controller.showPanel();
    QWidget* window = controller.window();
    QVERIFY(window != nullptr);
    QVERIFY(controller.isVisible());
    QCOMPARE(window->size(), QSize(400, 320));
    QCOMPARE(window->windowTitle(), QStringLiteral("Full Disk Access"));
    // A new panel starts fully transparent and fades in only after it has been placed.
    QCOMPARE(window->windowOpacity(), 0.0);  // fades in once placed
    QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::regular);

    controller.showPanel();
    QCOMPARE(controller.window(), window);
    QVERIFY(logs.contains("Bringing existing panel to front"));
    // The final position is logged later from the event loop, so the test waits up to 5 s for it.
    QTRY_VERIFY_WITH_TIMEOUT(logs.containsPrefix("✅ Final panel position: ("), 5000);
    QVERIFY(logs.containsPrefix("🎯 Moving panel to screen center: ("));
    const auto texts = logs.texts("FullDiskAccessPanelController");
    const auto created = std::find(texts.begin(), texts.end(), "Full disk access panel created and displayed");
    const auto moving = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("🎯", 0) == 0; });
    // The creation line must come before the first line starting with the target emoji, so the
    // panel exists before it is moved.
    QVERIFY(created < moving);

    window->close();  // the title bar's close button
    QVERIFY(controller.window() == nullptr);
    // Closing must drop the window delegate as well as the window.
    QVERIFY(controller.windowDelegate() == nullptr);
    QVERIFY(!controller.isVisible());
    QVERIFY(logs.contains("Full disk access panel will close"));
    QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::accessory);

    controller.showPanel();
    QVERIFY(controller.window() != nullptr);
    logs.clear();
    controller.hidePanel();
    // hidePanel logs its own line and then the close line, in that order and nothing else.
    QCOMPARE(logs.texts("FullDiskAccessPanelController"),
             (std::vector<std::string>{"Hiding full disk access panel", "Full disk access panel will close"}));
    controller.hidePanel();  // nothing open: harmless
    QVERIFY(!controller.isVisible());
}

void ShellControllersTests::closingThePanelKeepsTheRegularPolicyForAnotherHolder() {
    int onboardingWindow = 0;
    // A second holder, standing in for the onboarding window, must keep the regular policy after
    // the panel closes.
    ActivationPolicy::shared().hold(&onboardingWindow);
    FullDiskAccessPanelController panel(ActivationPolicy::shared());
    panel.showPanel();
    panel.hidePanel();
    QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::regular);
    ActivationPolicy::shared().release(&onboardingWindow);
    QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::accessory);
}

void ShellControllersTests::updaterReportsALocalFeedAndCannotCheckWithoutOne() {
    const std::string feed = environment_.home() + "/feed.json";
    std::ofstream(feed) << R"({"version": "1.1", "build": "3", "url": "https://example.org/brimlet/1.1"})";
    // The feed is read from a local file through a file URL, so the check needs no network.
    Updater updater("file://" + feed);
    updater.setShowsResults(false);
    QVERIFY(!updater.canCheckForUpdates());  // the first value arrives on the event loop
    QSignalSpy canCheck(&updater, &Updater::canCheckForUpdatesChanged);
    QVERIFY(canCheck.wait(5000));
    QVERIFY(updater.canCheckForUpdates());

    QSignalSpy finished(&updater, &Updater::checkFinished);
    updater.checkForUpdates();
    // canCheckForUpdates turns false for the duration of a check and true again once checkFinished
    // is emitted.
    QVERIFY(!updater.canCheckForUpdates());  // while checking
    QVERIFY(finished.wait(10000));
    const auto result = finished.at(0).at(0).value<UpdateCheckResult>();
    QCOMPARE(result.kind, UpdateCheckResult::Kind::updateAvailable);
    QCOMPARE(result.title(), std::string("A new version of Brimlet is available!"));
    QVERIFY(updater.canCheckForUpdates());

    Updater withoutFeed("");
    withoutFeed.setShowsResults(false);
    QSignalSpy noFeed(&withoutFeed, &Updater::checkFinished);
    QCoreApplication::processEvents();
    QVERIFY(!withoutFeed.canCheckForUpdates());
    // With an empty feed the result comes back synchronously, so exactly one signal is in the spy
    // right after the call, with kind noFeedConfigured.
    withoutFeed.checkForUpdates();
    QCOMPARE(noFeed.size(), 1);
    QCOMPARE(noFeed.at(0).at(0).value<UpdateCheckResult>().kind, UpdateCheckResult::Kind::noFeedConfigured);
}

void ShellControllersTests::statusBarPopoverHostsTheContentView320Wide() {
    BrimletApp::makeShell();
    auto& controller = StatusBarController::shared();
    QVERIFY(controller.statusBarItem() != nullptr);
    QCOMPARE(controller.statusBarItem()->toolTip(), QStringLiteral("Brimlet"));  // the application's name
    ContentView* content = controller.hostingController();
    QVERIFY(content != nullptr);
    QCOMPARE(content->width(), 320);
    QVERIFY(environment_.logs().contains("⚠️ No system tray available; Brimlet keeps running without its tray icon"));

    // Toggling must keep the same content view and its state: the options panel chosen before
    // hiding is still shown after reopening.
    controller.togglePopover();
    QVERIFY(controller.popOver().isShown());
    QCOMPARE(controller.popOver().width(), 320);
    content->toggleOptions();
    controller.togglePopover();
    QVERIFY(!controller.popOver().isShown());
    controller.togglePopover();  // same content, same state
    QCOMPARE(controller.hostingController(), content);
    QCOMPARE(content->currentPanel(), ContentView::Panel::options);
    controller.togglePopover();

    // setupPopover replaces the hosted content with a new view that starts on the main panel.
    controller.setupPopover();  // a fresh root view in its default state
    QVERIFY(controller.hostingController() != content);
    QCOMPARE(controller.hostingController()->currentPanel(), ContentView::Panel::main);
}

void ShellControllersTests::trayGlyphFollowsThePanelAroundTheIcon() {
    using Panel = TrayIconAppearance::Panel;
    // A 30 x 30 sample with a 24 x 24 icon inside: the border is the panel.
    struct Case { QColor panel; QColor glyph; Panel expected; };
    // Each sample is a 30 x 30 image in the panel colour with a 24 x 24 glyph at (3, 3), so the
    // 3-pixel border alone carries the panel colour; the dark blue row shows the glyph colour does
    // not decide the result.
    const Case cases[] = {
        {QColor(0x20, 0x20, 0x20), Qt::white, Panel::dark},    // dark panel, our light glyph on it
        {QColor(0xee, 0xee, 0xee), Qt::black, Panel::light},   // light panel, our dark glyph on it
        {QColor(0x30, 0x40, 0x70), Qt::black, Panel::dark},    // dark blue panel, wrong glyph for now
        {QColor(0xc0, 0xd0, 0xe0), Qt::white, Panel::light},
    };
    for (const auto& c : cases) {
        QImage sample(30, 30, QImage::Format_RGB32);
        sample.fill(c.panel);
        const QRect icon(3, 3, 24, 24);
        QImage glyph(24, 24, QImage::Format_RGB32);
        glyph.fill(c.glyph);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) sample.setPixel(icon.x() + x, icon.y() + y, glyph.pixel(x, y));
        QCOMPARE(TrayIconAppearance::fromSample(sample, icon), std::optional<Panel>(c.expected));
    }
    // An empty image, or a sample that is all icon with no border, yields no reading.
    QCOMPARE(TrayIconAppearance::fromSample(QImage(), QRect()), std::nullopt);
    QImage onlyIcon(24, 24, QImage::Format_RGB32);
    onlyIcon.fill(Qt::black);
    QCOMPARE(TrayIconAppearance::fromSample(onlyIcon, QRect(0, 0, 24, 24)), std::nullopt);  // no panel pixels

    // Overrides ignore surrounding spaces and letter case, and any other word yields no override.
    QCOMPARE(TrayIconAppearance::fromOverride(QStringLiteral(" Dark ")), std::optional<Panel>(Panel::dark));
    QCOMPARE(TrayIconAppearance::fromOverride(QStringLiteral("light")), std::optional<Panel>(Panel::light));
    QCOMPARE(TrayIconAppearance::fromOverride(QStringLiteral("grey")), std::nullopt);
    QPalette darkScheme;
    darkScheme.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    QPalette lightScheme;
    lightScheme.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    // The precedence is the override, then the sampled panel, then the palette's window colour.
    QCOMPARE(TrayIconAppearance::choose(Panel::light, Panel::dark, darkScheme), Panel::light);  // the override first
    QCOMPARE(TrayIconAppearance::choose(std::nullopt, Panel::dark, lightScheme), Panel::dark);  // then the panel
    QCOMPARE(TrayIconAppearance::choose(std::nullopt, std::nullopt, darkScheme), Panel::dark);  // then the scheme
    QCOMPARE(TrayIconAppearance::choose(std::nullopt, std::nullopt, lightScheme), Panel::light);

    // Both glyphs ship, with the same shape: white on dark, black on light.
    for (Panel panel : {Panel::dark, Panel::light}) {
        QIcon icon(TrayIconAppearance::iconResource(panel));
        const QImage drawn = icon.pixmap(24, 24).toImage();
        QVERIFY(!drawn.isNull());
        // Pixel (12, 2) lies on the frame's top edge in both glyphs: it must be opaque, and light
        // only on the dark panel's glyph.
        const QRgb stroke = drawn.pixel(12, 2);  // on the rounded frame's top edge
        QVERIFY(qAlpha(stroke) > 128);
        QCOMPARE(qGray(stroke) > 128, panel == Panel::dark);
    }
    QCOMPARE(StatusBarController::shared().statusBarItem()->icon().isNull(), false);
}

void ShellControllersTests::viewPopoversFlipShiftOrScrollToStayOnTheScreen() {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Each case places a 20 x 20 anchor window, asks for an edge and expects the edge actually
    // used and whether the content scrolls.
    struct Case { const char* name; QPoint anchorAt; QSize content; PopoverWindow::Edge edge;
                  PopoverWindow::Edge shownEdge; bool scrolls; };
    // Anchors on this row have little room below them, which forces the flips and the scroll-above
    // cases.
    const int bottomRow = available.bottom() - 30;
    const Case cases[] = {
        {"small, room above", QPoint(100, bottomRow), QSize(200, 150), PopoverWindow::Edge::top,
         PopoverWindow::Edge::top, false},
        {"small, no room below: flips up", QPoint(100, bottomRow), QSize(200, 150), PopoverWindow::Edge::bottom,
         PopoverWindow::Edge::top, false},
        {"small, no room above: flips down", QPoint(100, available.top() + 5), QSize(200, 150),
         PopoverWindow::Edge::top, PopoverWindow::Edge::bottom, false},
        {"taller than the screen: scrolls on the larger side", QPoint(available.right() - 10, bottomRow),
         QSize(280, available.height() + 300), PopoverWindow::Edge::top, PopoverWindow::Edge::top, true},
        {"taller than the room below: scrolls above", QPoint(100, available.top() + available.height() / 2 + 40),
         QSize(280, available.height() - 60), PopoverWindow::Edge::bottom, PopoverWindow::Edge::top, true},
    };
    for (const auto& c : cases) {
        QWidget anchorWindow;
        anchorWindow.setGeometry(QRect(c.anchorAt, QSize(20, 20)));
        anchorWindow.show();
        auto* content = new QWidget();
        content->setFixedSize(c.content);
        // The popover is parented to the stack-allocated anchor window, so both go when the loop
        // iteration ends.
        auto* popover = new PopoverWindow(content, &anchorWindow);
        popover->showAt(&anchorWindow, c.edge);
        // Whatever the case, the popover must lie wholly within the available geometry.
        QVERIFY2(available.contains(popover->geometry()), c.name);
        QVERIFY2(popover->arrowEdge() == c.shownEdge, c.name);
        QVERIFY2(popover->scrollsContent() == c.scrolls, c.name);
        popover->close();
    }
}

void ShellControllersTests::bringingToFrontRestoresAMinimisedWindow() {
    QWidget window;
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    QVERIFY(window.isMinimized());
    // bringToFront must undo minimisation and also show a hidden window.
    WindowPresenter::bringToFront(&window);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    window.hide();
    WindowPresenter::bringToFront(&window);
    QVERIFY(window.isVisible());
}

void ShellControllersTests::anchoredPopoverArrowFacesItsAnchor() {
    using Side = AnchoredPopover::ArrowSide;
    using Edge = PopoverPlacement::Edge;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case { QRect anchor; Edge edge; Side expected; };
    // An anchor at the top gets the arrow on the popover's top side, one at the bottom gets it on
    // the bottom side, and a trailing anchor near the right edge flips the popover left with the
    // arrow on its right side.
    const Case cases[] = {
        {QRect(available.center().x(), available.top(), 24, 24), Edge::below, Side::top},         // top panel
        {QRect(available.center().x(), available.bottom() - 24, 24, 24), Edge::below, Side::bottom},  // bottom panel
        {QRect(available.left() + 20, available.center().y(), 100, 30), Edge::trailing, Side::left},
        {QRect(available.right() - 60, available.center().y(), 50, 30), Edge::trailing, Side::right},
    };
    for (const auto& c : cases) {
        AnchoredPopover popover;
        auto* content = new QWidget();
        content->setFixedSize(200, 120);
        popover.setContentWidget(content);
        popover.showRelativeTo(c.anchor, c.edge);
        QCOMPARE(popover.arrowSide(), c.expected);
        // The popover's outer geometry grows to fit the arrow, while the content keeps exactly its
        // 200 x 120 panel rectangle.
        QCOMPARE(popover.panelRect().size(), QSize(200, 120));  // the arrow's room is outside the content
        QCOMPARE(content->geometry(), popover.panelRect());
        QVERIFY(available.contains(popover.geometry()));
        // The panel rectangle is mapped to global coordinates so it can be compared with the
        // anchor, which is given in screen coordinates.
        const QRect panel(popover.mapToGlobal(popover.panelRect().topLeft()), popover.panelRect().size());
        QVERIFY(!panel.intersects(c.anchor));  // the panel never covers its anchor
        popover.close();
    }
}

// Quit takes the way out that SIGTERM takes: the service stops (its listener
// closed, its connections ended) before the event loop ends.
void ShellControllersTests::quitInThePopoverStopsTheServiceFirst() {
    std::int64_t port = 0;
    {
        // Binding to port 0 lets the system pick a free loopback port; the acceptor closes at the
        // end of the block so the service can bind that port.
        asio::io_context context;
        asio::ip::tcp::acceptor probe(context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = probe.local_endpoint().port();
    }
    UserDefaults::standard().set(MCPServiceManager::portDefaultsKey, port);
    auto& manager = MCPServiceManager::shared();
    // The service must be running before Quit is clicked, or the test could not see it stop.
    manager.startServiceInBackground();
    QTRY_VERIFY_WITH_TIMEOUT(manager.state().is(ServiceState::Case::running), 10000);
    BrimletApp::makeShell();
    ContentView* content = StatusBarController::shared().hostingController();
    QVERIFY(content != nullptr);
    content->quitButtonView()->quitButton()->click();
    // After the click the service must reach stopped, the state it takes once its listener and
    // connections are closed.
    QTRY_VERIFY_WITH_TIMEOUT(manager.state().is(ServiceState::Case::stopped), 10000);
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Registration must precede any QSignalSpy on checkFinished, which stores the
    // UpdateCheckResult argument as a QVariant.
    qRegisterMetaType<brimlet::UpdateCheckResult>();
    testing::ShellTestEnvironment environment;
    ShellControllersTests tests(environment);
    return QTest::qExec(&tests, argc, argv);
}

// A coroutine still queued on the GUI thread when its executor goes (a start
// cut short by a signal) is dropped then, with what it holds, and nothing of
// it stays queued: left for the application's end, Qt would delete it under
// its lock of the queue while its clean-up waits for that lock.
void ShellControllersTests::workQueuedOnTheGuiThreadIsDroppedWhenItsExecutorGoes() {
    // The coroutine captures held, so its use count shows whether the queued coroutine still
    // exists.
    auto held = std::make_shared<int>(0);
    bool ran = false;
    {
        QtMainThread mainThread;
        asio::co_spawn(
            mainThread.executor(),
            [held, &ran]() -> asio::awaitable<void> {
                ran = true;
                co_return;
            },
            asio::detached);
        // While the coroutine is queued it holds the second reference.
        QCOMPARE(held.use_count(), 2L);
    }
    // Destroying mainThread must destroy the queued coroutine with its captures, leaving one
    // reference.
    QCOMPARE(held.use_count(), 1L);
    // Posted events are flushed so that any leftover queued work would run now; ran must stay
    // false.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!ran);
}

#include "ShellControllersTests.moc"
