// Runs the tray application's windows on a real X server (started by
// desktop.test.sh with a window manager and a tray on a dark or a light
// panel): real tray clicks through xdotool, geometry read back from the
// window system, screenshots of each state in build/screenshots/.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "App/BrimletApp.h"
#include "App/OnboardingWindowController.h"
#include "App/StatusBarController.h"
#include "Platform/Desktop/AnchoredPopover.h"
#include "Platform/Desktop/TrayIconAppearance.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/StyledRowButton.h"
#include "Views/Onboarding/CleanFeatureCard.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Popover/ContentView.h"
#include "Views/Popover/FeatureToggleRow.h"
#include "Views/Popover/MCPServiceDetailsView.h"
#include "Views/Popover/MoreOptionsView.h"
#include "Views/Windows/ConsentDialogView.h"
#include "Views/Windows/PopoverWindow.h"
#include "support/ShellTestEnvironment.h"

using namespace brimlet;

namespace {

constexpr int settleTimeoutMilliseconds = 20000;

QRect availableGeometry() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Frame geometry as the window system placed it, popups included.
QRect onScreen(const QWidget* window) { return window->frameGeometry(); }

QString describe(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

bool runTool(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) return false;
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A real click of the first button at a global position.
bool clickAt(QPoint position) {
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(position.x()),
                                               QString::number(position.y()), QStringLiteral("click"),
                                               QStringLiteral("1")});
}

// The window's place on the screen once it and its frame are mapped (the
// window manager has placed it), an empty rectangle before.
QRect viewableGeometry(const QString& windowId) {
    QString info;
    if (!runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId}, &info) ||
        !info.contains(QStringLiteral("Map State: IsViewable")))
        return {};
    auto value = [&](const QString& name) {
        const QRegularExpression pattern(name + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {value(QStringLiteral("Absolute upper-left X")), value(QStringLiteral("Absolute upper-left Y")),
            value(QStringLiteral("Width")), value(QStringLiteral("Height"))};
}

bool animationsDone(const QWidget* root) {
    for (const QWidget* child : root->findChildren<QWidget*>())
        if (child->isVisible() && child->graphicsEffect() != nullptr) return false;
    return true;
}

}  // namespace

class DesktopSessionTests : public QObject {
    Q_OBJECT

public:
    explicit DesktopSessionTests(testing::ShellTestEnvironment& environment) : environment_(environment) {}

private slots:
    void initTestCase();
    void trayGlyphSuitsThePanel();
    void trayClicksOpenAndCloseThePopoverOnScreen();
    void panelsFitAndTheDetailsEndIsVisible();
    void detailsToolListsStayOnScreen();
    void onboardingPagesAndToolListsStayOnScreen();
    void consentDialogKeepsTheOptionsPopoverThatAsked();
    void minimisedOnboardingComesBackFromTheOptionsRow();
    void onboardingWindowCannotBeMaximised();
    void aClickOutsideThePopoverClosesItAndReachesItsTarget();
    void aClickOnAnotherProgramClosesThePopoverAndReachesIt();
    void cleanupTestCase();

private:
    void shoot(const QString& state);
    void openPopover();
    void closePopover();
    void expectOnScreen(const QWidget* window, const QString& what);

    testing::ShellTestEnvironment& environment_;
    QString panel_ = qEnvironmentVariable("BRIMLET_DESKTOP_PANEL", QStringLiteral("dark"));
};

void DesktopSessionTests::shoot(const QString& state) {
    // Let the X server draw what was just shown before reading the screen.
    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(BRIMLET_SCREENSHOTS_DIR));
    const QString path = QStringLiteral(BRIMLET_SCREENSHOTS_DIR "/desktop-%1-%2.png").arg(panel_, state);
    QVERIFY2(QGuiApplication::primaryScreen()->grabWindow(0).save(path), qPrintable(path));
}

void DesktopSessionTests::expectOnScreen(const QWidget* window, const QString& what) {
    const QRect available = availableGeometry();
    QVERIFY2(available.contains(onScreen(window)),
             qPrintable(what + QStringLiteral(" at ") + describe(onScreen(window)) + QStringLiteral(" leaves ") +
                        describe(available)));
}

void DesktopSessionTests::openPopover() {
    auto& controller = StatusBarController::shared();
    const QRect icon = controller.statusBarItem()->geometry();
    // A click right after the one that closed the popover counts as part of
    // that closing; a user's next click comes later, so click until it opens.
    for (int attempt = 0; attempt < 10 && !controller.popOver().isShown(); ++attempt) {
        QVERIFY(clickAt(icon.center()));
        (void)QTest::qWaitFor([&] { return controller.popOver().isShown(); }, 1000);
    }
    QVERIFY2(controller.popOver().isShown(), qPrintable(describe(icon)));
    QTRY_VERIFY_WITH_TIMEOUT(controller.popOver().windowHandle()->isExposed(), settleTimeoutMilliseconds);
}

void DesktopSessionTests::closePopover() {
    auto& controller = StatusBarController::shared();
    if (!controller.popOver().isShown()) return;
    QVERIFY(clickAt(controller.statusBarItem()->geometry().center()));
    QTRY_VERIFY_WITH_TIMEOUT(!controller.popOver().isShown(), settleTimeoutMilliseconds);
}

void DesktopSessionTests::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), settleTimeoutMilliseconds);
    BrimletApp::makeShell();
    auto& controller = StatusBarController::shared();
    controller.setupStatusBar();  // as the delegate does at launch, now that the tray is there
    // Until the tray embeds the icon its geometry reads 0,0; trayer keeps it at the right end.
    QTRY_VERIFY_WITH_TIMEOUT(controller.statusBarItem()->geometry().isValid() &&
                                 !controller.statusBarItem()->geometry().isEmpty() &&
                                 controller.statusBarItem()->geometry().x() > 0,
                             settleTimeoutMilliseconds);
    const QRect icon = controller.statusBarItem()->geometry();
    QVERIFY2(QGuiApplication::primaryScreen()->geometry().contains(icon), qPrintable(describe(icon)));
}

void DesktopSessionTests::trayGlyphSuitsThePanel() {
    auto& controller = StatusBarController::shared();
    const auto expected = TrayIconAppearance::fromOverride(panel_);
    QVERIFY(expected.has_value());
    const QRect icon = controller.statusBarItem()->geometry();
    QTRY_COMPARE_WITH_TIMEOUT(TrayIconAppearance::sampleScreen(icon), expected, settleTimeoutMilliseconds);
    controller.updateIconForPanel();
    QCOMPARE(controller.iconPanel(), *expected);
    shoot(QStringLiteral("tray"));
}

void DesktopSessionTests::trayClicksOpenAndCloseThePopoverOnScreen() {
    auto& controller = StatusBarController::shared();
    openPopover();
    QCOMPARE(controller.popOver().width(), 320);
    expectOnScreen(&controller.popOver(), QStringLiteral("the popover"));
    shoot(QStringLiteral("popover-main"));
    closePopover();
    openPopover();  // one click opens it again
    closePopover();
}

void DesktopSessionTests::panelsFitAndTheDetailsEndIsVisible() {
    auto& controller = StatusBarController::shared();
    openPopover();
    ContentView* content = controller.hostingController();
    AnchoredPopover& popover = controller.popOver();

    content->toggleOptions();
    QTRY_VERIFY_WITH_TIMEOUT(!content->mainPanel()->isVisible() && animationsDone(content), settleTimeoutMilliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(popover.panelRect().height(), content->optionsPanel()->height(),
                              settleTimeoutMilliseconds);
    expectOnScreen(&popover, QStringLiteral("the options panel"));
    shoot(QStringLiteral("popover-options"));
    content->toggleOptions();
    QTRY_VERIFY_WITH_TIMEOUT(!content->optionsPanel()->isVisible() && animationsDone(content),
                             settleTimeoutMilliseconds);

    content->setShowMCPDetails(true);
    auto* details = qobject_cast<MCPServiceDetailsView*>(content->detailsPanel());
    QVERIFY(details);
    QTRY_VERIFY_WITH_TIMEOUT(!details->isAppearAnimationRunning() && animationsDone(content),
                             settleTimeoutMilliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(popover.panelRect().height(), MCPServiceDetailsView::pageHeight,
                              settleTimeoutMilliseconds);
    expectOnScreen(&popover, QStringLiteral("the details panel"));
    shoot(QStringLiteral("popover-details"));

    auto* scroll = details->findChild<QScrollArea*>(QStringLiteral("cardScroll"));
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const CleanFeatureCard* last = details->cards().back();
    const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    QVERIFY2(scroll->viewport()->rect().contains(inViewport), qPrintable(describe(inViewport)));
    const QRect inPopover(last->mapTo(&popover, QPoint(0, 0)), last->size());
    QVERIFY2(popover.panelRect().contains(inPopover), qPrintable(describe(inPopover)));
    shoot(QStringLiteral("popover-details-end"));
}

void DesktopSessionTests::detailsToolListsStayOnScreen() {
    auto& controller = StatusBarController::shared();
    openPopover();
    ContentView* content = controller.hostingController();
    if (!content->showMCPDetails()) content->setShowMCPDetails(true);
    auto* details = qobject_cast<MCPServiceDetailsView*>(content->detailsPanel());
    QVERIFY(details);
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);
    auto* scroll = details->findChild<QScrollArea*>(QStringLiteral("cardScroll"));
    for (CleanFeatureCard* card : details->cards()) {
        scroll->ensureWidgetVisible(card);
        card->toggleDetails();
        QTRY_VERIFY_WITH_TIMEOUT(card->toolsPopover() && card->toolsPopover()->windowHandle() &&
                                     card->toolsPopover()->windowHandle()->isExposed(),
                                 settleTimeoutMilliseconds);
        expectOnScreen(card->toolsPopover(), QStringLiteral("a details tool list"));
        if (card == details->cards()[2]) shoot(QStringLiteral("details-tools-music"));
        QPointer<PopoverWindow> list = card->toolsPopover();
        list->close();
        QTRY_VERIFY_WITH_TIMEOUT(!list, settleTimeoutMilliseconds);
        QVERIFY(controller.popOver().isShown());  // closing the list leaves the popover
    }
    content->setShowMCPDetails(false);
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);
    closePopover();
}

void DesktopSessionTests::onboardingPagesAndToolListsStayOnScreen() {
    auto& onboarding = OnboardingWindowController::shared();
    onboarding.showOnboardingWindow();
    QWidget* window = onboarding.window();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle() && window->windowHandle()->isExposed(),
                             settleTimeoutMilliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(window->windowOpacity(), 1.0, settleTimeoutMilliseconds);
    expectOnScreen(window, QStringLiteral("the onboarding window"));
    OnboardingView* view = onboarding.view();
    for (int page = 0; page < OnboardingView::pageCount; ++page) {
        view->setCurrentPage(page);
        QTRY_VERIFY_WITH_TIMEOUT(animationsDone(view), settleTimeoutMilliseconds);
        shoot(QStringLiteral("onboarding-%1").arg(page));
        if (page != 1) continue;
        for (FeatureToggleRow* row : view->page()->findChildren<FeatureToggleRow*>()) {
            if (auto* scroll = view->page()->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(row);
            QTest::mouseClick(row->infoButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(row->toolsPopover() && row->toolsPopover()->windowHandle() &&
                                         row->toolsPopover()->windowHandle()->isExposed(),
                                     settleTimeoutMilliseconds);
            expectOnScreen(row->toolsPopover(), QStringLiteral("an onboarding tool list"));
            if (row->feature() == BrimletFeature::music) shoot(QStringLiteral("onboarding-tools-music"));
            QPointer<PopoverWindow> list = row->toolsPopover();
            list->close();
            QTRY_VERIFY_WITH_TIMEOUT(!list, settleTimeoutMilliseconds);
        }
    }
    view->setCurrentPage(0);
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(view), settleTimeoutMilliseconds);
}

void DesktopSessionTests::consentDialogKeepsTheOptionsPopoverThatAsked() {
    auto& controller = StatusBarController::shared();
    openPopover();
    ContentView* content = controller.hostingController();
    if (!content->showOptions()) content->toggleOptions();
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);
    // Two questions one after the other, as the prompter asks them.
    for (AuthorizationService service : {AuthorizationService::reminders, AuthorizationService::calendars}) {
        std::optional<ConsentDialogView::Answer> answer;
        QPointer<ConsentDialogView> dialog = new ConsentDialogView(service, [&](ConsentDialogView::Answer value) {
            answer = value;
        });
        dialog->present();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->windowHandle() && dialog->windowHandle()->isExposed(),
                                 settleTimeoutMilliseconds);
        expectOnScreen(dialog, QStringLiteral("the consent dialog"));
        if (service == AuthorizationService::reminders) shoot(QStringLiteral("consent-dialog"));
        StyledButton* allow = dialog->allowButton();
        QVERIFY(clickAt(allow->mapToGlobal(allow->rect().center())));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, settleTimeoutMilliseconds);
        QCOMPARE(answer, std::optional<ConsentDialogView::Answer>(AuthorizationStatus::fullAccess));
        // Had the dialog taken the focus, its going would leave the application
        // without an active window, which ends every popup: Qt learns of it in the
        // focus change that the window system sends now, and acts on it 400 ms
        // later, when a timer started then runs out. A timer started after that
        // change has arrived runs out after Qt's.
        QGuiApplication::sync();
        bool focusSettled = false;
        QTimer::singleShot(1000, &controller.popOver(), [&focusSettled] { focusSettled = true; });
        QTRY_VERIFY_WITH_TIMEOUT(focusSettled, settleTimeoutMilliseconds);
        QVERIFY(controller.popOver().isShown());
    }
    content->toggleOptions();
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);
    closePopover();
}

void DesktopSessionTests::minimisedOnboardingComesBackFromTheOptionsRow() {
    auto& onboarding = OnboardingWindowController::shared();
    if (!onboarding.window()) onboarding.showOnboardingWindow();
    QPointer<QWidget> window = onboarding.window();
    QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle()->isExposed(), settleTimeoutMilliseconds);
    window->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!window->windowHandle()->isExposed(), settleTimeoutMilliseconds);
    shoot(QStringLiteral("onboarding-minimised"));

    auto& controller = StatusBarController::shared();
    openPopover();
    ContentView* content = controller.hostingController();
    content->toggleOptions();
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);
    StyledRowButton* welcome = content->moreOptionsView()->welcomeScreenButton();
    QVERIFY(clickAt(welcome->mapToGlobal(welcome->rect().center())));
    QTRY_VERIFY_WITH_TIMEOUT(window && window->windowHandle()->isExposed() && !window->isMinimized(),
                             settleTimeoutMilliseconds);
    QCOMPARE(onboarding.window(), window.data());
    QVERIFY(environment_.logs().contains("Bringing existing onboarding window to front"));
    expectOnScreen(window, QStringLiteral("the restored onboarding window"));
    shoot(QStringLiteral("onboarding-restored"));
    if (controller.popOver().isShown()) controller.popOver().performClose();
    content->toggleOptions();
}

void DesktopSessionTests::onboardingWindowCannotBeMaximised() {
    auto& onboarding = OnboardingWindowController::shared();
    if (!onboarding.window()) onboarding.showOnboardingWindow();
    QWidget* window = onboarding.window();
    QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle()->isExposed(), settleTimeoutMilliseconds);
    // The window manager lists what it offers for the window once it manages it.
    QString actions;
    QTRY_VERIFY_WITH_TIMEOUT(runTool(QStringLiteral("xprop"),
                                     {QStringLiteral("-id"), QString::number(window->winId()),
                                      QStringLiteral("_NET_WM_ALLOWED_ACTIONS")},
                                     &actions) &&
                                 actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")),
                             settleTimeoutMilliseconds);
    QVERIFY2(!actions.contains(QStringLiteral("MAXIMIZE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QStringLiteral("RESIZE")), qPrintable(actions));
    onboarding.hideOnboardingWindow();
}

void DesktopSessionTests::aClickOutsideThePopoverClosesItAndReachesItsTarget() {
    auto& onboarding = OnboardingWindowController::shared();
    onboarding.showOnboardingWindow();
    QWidget* window = onboarding.window();
    QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle()->isExposed() && window->windowOpacity() == 1.0,
                             settleTimeoutMilliseconds);
    auto* begin = onboarding.view()->page()->findChild<StyledButton*>(QStringLiteral("beginSetupButton"));
    QVERIFY(begin);
    auto& controller = StatusBarController::shared();
    openPopover();
    const QPoint target = begin->mapToGlobal(begin->rect().center());
    QVERIFY2(!controller.popOver().frameGeometry().contains(target), "the popover covers the button");
    QVERIFY(clickAt(target));
    QTRY_VERIFY_WITH_TIMEOUT(!controller.popOver().isShown(), settleTimeoutMilliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(onboarding.view()->currentPage(), 1, settleTimeoutMilliseconds);  // one click did both
    onboarding.hideOnboardingWindow();
}

void DesktopSessionTests::aClickOnAnotherProgramClosesThePopoverAndReachesIt() {
    // Another program's window on the left, away from the tray on the right;
    // it prints the button events it gets (line-buffered, read as they come).
    QProcess other;
    other.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-geometry"),
                                           QStringLiteral("240x160+40+360"), QStringLiteral("-event"),
                                           QStringLiteral("structure"), QStringLiteral("-event"), QStringLiteral("button")});
    QVERIFY(other.waitForStarted(10000));
    QString seen;
    auto events = [&] {
        seen += QString::fromUtf8(other.readAllStandardOutput());
        return seen;
    };
    QTRY_VERIFY_WITH_TIMEOUT(events().contains(QStringLiteral("MapNotify")), settleTimeoutMilliseconds);
    const QRegularExpressionMatch window =
        QRegularExpression(QStringLiteral("Outer window is (0x[0-9a-f]+)")).match(events());
    QVERIFY2(window.hasMatch(), qPrintable(events()));
    const QPoint target(160, 440);
    // The window manager has placed it, in its frame, over the point clicked below.
    QTRY_VERIFY_WITH_TIMEOUT(viewableGeometry(window.captured(1)).contains(target), settleTimeoutMilliseconds);
    auto& controller = StatusBarController::shared();
    openPopover();
    // No compositor runs here: the popover keeps to its rounded shape, so its
    // corners do not show as black squares.
    const QRegion shape = controller.popOver().mask();
    QVERIFY(!shape.isEmpty());
    QVERIFY(!shape.contains(QPoint(0, 0)));
    QVERIFY(shape.contains(controller.popOver().rect().center()));
    QVERIFY2(!controller.popOver().frameGeometry().contains(target), "the popover covers the other window");
    QVERIFY(clickAt(target));
    QTRY_VERIFY_WITH_TIMEOUT(!controller.popOver().isShown(), settleTimeoutMilliseconds);
    QTRY_VERIFY_WITH_TIMEOUT(events().contains(QStringLiteral("ButtonPress event")), settleTimeoutMilliseconds);
    QTRY_VERIFY_WITH_TIMEOUT(events().contains(QStringLiteral("ButtonRelease event")), settleTimeoutMilliseconds);
    other.kill();
    other.waitForFinished(5000);
}

void DesktopSessionTests::cleanupTestCase() {
    auto& onboarding = OnboardingWindowController::shared();
    if (onboarding.window()) onboarding.hideOnboardingWindow();
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::ShellTestEnvironment environment;
    DesktopSessionTests tests(environment);
    return QTest::qExec(&tests, argc, argv);
}

#include "DesktopSessionTests.moc"
