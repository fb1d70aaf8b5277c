// Runs the tray application's windows on a real X server (started by
// desktop.test.sh with a window manager and a tray on a dark or a light
// panel): real tray clicks through xdotool, geometry read back from the
// window system, screenshots of each state in build/screenshots/.
#include <filesystem>
#include <cmath>
#include <future>
#include <utility>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "App/BrimletApp.h"
#include "App/FullDiskAccessPanelController.h"
#include "App/OnboardingWindowController.h"
#include "App/StatusBarController.h"
#include "Platform/Desktop/AnchoredPopover.h"
#include "Platform/Desktop/ConsentDialogPrompter.h"
#include "Platform/Desktop/ConsentQuestionQueue.h"
#include "Platform/Desktop/RecentUserInput.h"
#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/MapKit/NominatimClient.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/Desktop/TrayIconAppearance.h"
#include "Platform/ServiceManagement/LoginItemService.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/StyledRowButton.h"
#include "Tools/Maps/MapKitTools.h"
#include "Views/Models/AuthorizationModel.h"
#include "Views/Onboarding/PermissionRow.h"
#include "Views/Onboarding/CleanFeatureCard.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Popover/AuthorizationView.h"
#include "Views/Popover/ContentView.h"
#include "Views/Popover/FeatureToggleRow.h"
#include "Views/Popover/MCPServiceDetailsView.h"
#include "Views/Models/AuthorizationModel.h"
#include "Views/Popover/AuthorizationView.h"
#include "Views/Popover/MoreOptionsView.h"
#include "Views/Windows/AlertDialogView.h"
#include "Views/Windows/ConsentDialogView.h"
#include "Views/Windows/FullDiskAccessPanelView.h"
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

// A press of a key (an xdotool key name) on the window that has the keyboard.
bool pressKey(const QString& key) { return runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), key}); }

// The consent card on screen, exposed; null when none is.
ConsentDialogView* shownCard() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* card = qobject_cast<ConsentDialogView*>(window);
            card != nullptr && card->isVisible() && card->windowHandle() != nullptr && card->windowHandle()->isExposed())
            return card;
    return nullptr;
}

// A click on `target`, part of a card, as a person gives it: the pointer
// comes onto the card from beside it, then presses and releases.
bool clickDeliberately(QWidget* target) {
    const QRect card = target->window()->frameGeometry();
    const int besideX = card.left() > 40 ? card.left() - 30 : card.right() + 30;
    if (!runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(besideX),
                                             QString::number(card.center().y())}))
        return false;
    QTest::qWait(300);  // a person's move takes a moment
    return clickAt(target->mapToGlobal(target->rect().center()));
}

// Clicks a button of the card as a user does, once, after the card has been
// on screen a second, and waits until it is gone. The second is counted from
// the card's exposure, which this process handles as the card's gate does,
// however late the window manager shows it.
bool answerByClicking(const QPointer<ConsentDialogView>& card, bool allow) {
    if (!card || !card->windowHandle()) return false;
    if (!QTest::qWaitForWindowExposed(card->windowHandle(), settleTimeoutMilliseconds) || !card) return false;
    QTest::qWait(int(ConsentDialogView::inputDelay.count()) + 200);
    if (!card || !clickDeliberately(allow ? card->allowButton() : card->denyButton())) return false;
    return QTest::qWaitFor([&] { return !card; }, settleTimeoutMilliseconds);
}

// The service a card asks about, read from its title.
AuthorizationService serviceAskedBy(const ConsentDialogView* card) {
    for (auto service : {AuthorizationService::calendars, AuthorizationService::reminders,
                         AuthorizationService::location, AuthorizationService::mediaLibrary})
        if (card->windowTitle() == ConsentDialogPrompter::title(service)) return service;
    return AuthorizationService::location;
}

// The options' alert text for a refusal of the service.
std::string refusalAlert(AuthorizationService service) {
    switch (service) {
    case AuthorizationService::reminders: return "Failed to get reminder access";
    case AuthorizationService::calendars: return "Failed to get calendar access";
    default: return "Music access was not granted. Some music features may not work.";
    }
}

// A point of `area`, inset from its edges, that `avoid` does not cover.
std::optional<QPoint> pointOfAreaOutside(const QRect& area, const QRect& avoid) {
    const QRect inner = area.adjusted(24, 24, -24, -24);
    for (QPoint point : {inner.center(), inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
        if (!avoid.contains(point)) return point;
    return std::nullopt;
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

// `top` drawn with its alpha over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    const double alpha = top.alphaF();
    auto channel = [alpha](double above, double below) { return qRound(255 * (above * alpha + below * (1 - alpha))); };
    return QColor(channel(top.redF(), bottom.redF()), channel(top.greenF(), bottom.greenF()),
                  channel(top.blueF(), bottom.blueF()));
}

bool nearlyEqual(const QColor& one, const QColor& other) {
    constexpr int tolerance = 8;
    return std::abs(one.red() - other.red()) <= tolerance && std::abs(one.green() - other.green()) <= tolerance &&
           std::abs(one.blue() - other.blue()) <= tolerance;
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
    void requiredPermissionsPopoverShowsItsEdge();
    void minimisedOnboardingComesBackFromTheOptionsRow();
    void onboardingWindowCannotBeMaximised();
    void aClickOutsideThePopoverClosesItAndReachesItsTarget();
    void aClickOnAnotherProgramClosesThePopoverAndReachesIt();
    void aClickOutsideTheConsentCardLeavesItOpenAndStoresNothing();
    void tabAndReturnOnDontAllowStoresARefusal();
    void aLocationRequestAsksFirstAndTheToolWaitsForTheAnswer();
    void grantAfterARefusalAsksAgain();
    void aToolsCardLeavesTheKeyboardWithTheProgramTheUserTypesIn();
    void clicksWhereThePointerRestsAnswerNothingAndOneDeliberateClickGrants();
    void keysInACardsFirstMomentAnswerNothing();
    void aClickOnAnotherProgramReachesItUnderACardOverThePopover();
    void windowsCarryBrimletsIconAndDesktopFile();
    void alertsLieInsideASmallScreenAndCloseWithTheirView();
    void aRefusedMusicOrLocationIsAskedAgainFromTheStatusPopover();
    void trayGlyphFollowsATrayHostRestartedOnAnotherPanel();
    void cleanupTestCase();
    void init();

private:
    void shoot(const QString& state);
    void openPopover();
    void closePopover();
    void openOptions();
    void expectOnScreen(const QWidget* window, const QString& what);
    void startAskingWithNoPermissions();
    void requestFromTheOptions();
    void endTheQuestions();
    bool answerCardUntilGone(ConsentDialogView* card, bool allow);

    testing::ShellTestEnvironment& environment_;
    QElapsedTimer sinceTrayShown_;
    // The pass: the panel's colour, maybe followed by "-" and the pass's name.
    QString panel_ = qEnvironmentVariable("BRIMLET_DESKTOP_PANEL", QStringLiteral("dark"));
    QString panelColour_ = panel_.section(QLatin1Char('-'), 0, 0);
    // trayer's size options, as the script started it.
    QStringList traySize_ = qEnvironmentVariable("BRIMLET_DESKTOP_TRAY", QStringLiteral("--widthtype percent --width 15 --height 28"))
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ConsentQuestionQueue* questions_ = nullptr;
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
    // The screen the script started is the one the tests run on.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    if (qEnvironmentVariableIsSet("BRIMLET_DESKTOP_SCREEN"))
        QCOMPARE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
                 qEnvironmentVariable("BRIMLET_DESKTOP_SCREEN"));
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), settleTimeoutMilliseconds);
    RecentUserInput::shared();  // as the application makes it at launch
    BrimletApp::makeShell();
    auto& controller = StatusBarController::shared();
    controller.setupStatusBar();  // as the delegate does at launch, now that the tray is there
    sinceTrayShown_.start();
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
    const auto expected = TrayIconAppearance::fromOverride(panelColour_);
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
        QPointer<ConsentDialogView> dialog =
            new ConsentDialogView(service, ConsentDialogView::Asker::tool,
                                  [&](ConsentDialogView::Answer value) { answer = value; });
        dialog->present();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->windowHandle() && dialog->windowHandle()->isExposed(),
                                 settleTimeoutMilliseconds);
        expectOnScreen(dialog, QStringLiteral("the consent dialog"));
        if (service == AuthorizationService::reminders) shoot(QStringLiteral("consent-dialog"));
        QVERIFY(answerByClicking(dialog, true));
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

// No compositor runs here: the popover opened from the options panel, over
// the popover of the same colour, is set off by its edge alone. Each side but
// the arrow's shows the edge's colour whole in its outermost pixels.
void DesktopSessionTests::requiredPermissionsPopoverShowsItsEdge() {
    openOptions();
    if (QTest::currentTestFailed()) return;
    ContentView* content = StatusBarController::shared().hostingController();
    AuthorizationView* authorization = content->moreOptionsView()->authorizationView();
    AnchoredPopover* permissions = authorization->popover();
    const auto closing = qScopeGuard([&] {
        authorization->model().setShowAuthorization(false);
        QTRY_VERIFY_WITH_TIMEOUT(!permissions->isShown(), settleTimeoutMilliseconds);
        content->toggleOptions();
        QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);
        closePopover();
    });
    authorization->model().setShowAuthorization(true);
    QTRY_VERIFY_WITH_TIMEOUT(permissions->isShown() && permissions->windowHandle()->isExposed(),
                             settleTimeoutMilliseconds);
    shoot(QStringLiteral("popover-required-permissions"));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect panel = permissions->panelRect().translated(permissions->mapToGlobal(QPoint(0, 0)));
    const QColor fill = screen.pixelColor(panel.left() + 4, panel.center().y());
    const QColor edge = over(PopoverShape::edgePen(permissions->palette(), false).color(), fill);
    const std::pair<AnchoredPopover::ArrowSide, QPoint> sides[] = {
        {AnchoredPopover::ArrowSide::left, {panel.left(), panel.center().y()}},
        {AnchoredPopover::ArrowSide::right, {panel.right(), panel.center().y()}},
        {AnchoredPopover::ArrowSide::top, {panel.center().x(), panel.top()}},
        {AnchoredPopover::ArrowSide::bottom, {panel.center().x(), panel.bottom()}}};
    for (const auto& [side, point] : sides) {
        if (side == permissions->arrowSide()) continue;
        const QColor seen = screen.pixelColor(point);
        QVERIFY2(nearlyEqual(seen, edge), qPrintable(QStringLiteral("%1 at %2,%3 instead of the edge's %4 over %5")
                                                         .arg(seen.name())
                                                         .arg(point.x())
                                                         .arg(point.y())
                                                         .arg(edge.name(), fill.name())));
    }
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

// The popover open on its options panel, the panel's slide over.
void DesktopSessionTests::openOptions() {
    openPopover();
    ContentView* content = StatusBarController::shared().hostingController();
    if (!content->showOptions()) content->toggleOptions();
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);
}

// The consent cards ask as in the application, and no permission is stored.
void DesktopSessionTests::startAskingWithNoPermissions() {
    if (questions_ == nullptr)
        questions_ = ConsentDialogPrompter::install(AuthorizationStore::shared(), qApp, &ConsentDialogView::open);
    std::filesystem::remove(AuthorizationStore::shared().path());
    QVERIFY(ConsentDialogPrompter::canAsk());
}

// Options → Authorization → "Request", clicked, up to the first card on screen.
void DesktopSessionTests::requestFromTheOptions() {
    openOptions();
    if (QTest::currentTestFailed()) return;
    AuthorizationView* authorization =
        StatusBarController::shared().hostingController()->moreOptionsView()->authorizationView();
    authorization->model().checkAuthorizations();
    StyledRowButton* request = authorization->button();
    QVERIFY(clickAt(request->mapToGlobal(request->rect().center())));
    QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr, settleTimeoutMilliseconds);
}

// Declines every question left for this time, closes the alerts and the popover.
void DesktopSessionTests::endTheQuestions() {
    QDeadlineTimer deadline(settleTimeoutMilliseconds);
    while (!deadline.hasExpired()) {
        if (ConsentDialogView* card = shownCard()) {
            // A card without the keyboard takes no key: a click on its title
            // (once it has been up a second) gives it the keyboard.
            if (!card->holdsTheKeyboard()) (void)clickDeliberately(card->titleLabel());
            else if (card->takesInput()) QTest::keyClick(card, Qt::Key_Escape);
            QTest::qWait(200);
        } else if (!questions_->shownService() && questions_->waitingCount() == 0 &&
                 BackgroundWork::shared().runningCount() == 0)
            break;
        QTest::qWait(50);
    }
    QVERIFY(!questions_->shownService());
    QCoreApplication::processEvents();  // the requests' answers
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* alert = qobject_cast<AlertDialogView*>(window); alert && alert->isVisible()) alert->close();
    // Every popover from the top, as a click outside them does. The options
    // panel stays chosen: the next opening of the popover shows it.
    for (int left = 10; left > 0 && QApplication::activePopupWidget() != nullptr; --left)
        QApplication::activePopupWidget()->close();
    auto& controller = StatusBarController::shared();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.popOver().isShown(), settleTimeoutMilliseconds);
}

void DesktopSessionTests::aClickOutsideTheConsentCardLeavesItOpenAndStoresNothing() {
    startAskingWithNoPermissions();
    const auto ending = qScopeGuard([this] { endTheQuestions(); });
    requestFromTheOptions();
    if (QTest::currentTestFailed()) return;
    auto& controller = StatusBarController::shared();
    QPointer<ConsentDialogView> card = shownCard();
    QVERIFY(card->opensOverPopover());
    expectOnScreen(card, QStringLiteral("the consent card"));
    shoot(QStringLiteral("consent-over-options"));
    AnchoredPopover* permissions = controller.hostingController()->moreOptionsView()->authorizationView()->popover();
    QTRY_VERIFY_WITH_TIMEOUT(permissions->isShown(), settleTimeoutMilliseconds);
    // On the popover being read, on the panel of required permissions, and on the desktop.
    const QRect cardArea = card->frameGeometry();
    const QRect desktop(QPoint(availableGeometry().left(), availableGeometry().top()), QSize(200, 200));
    for (const QRect& area : {controller.popOver().frameGeometry(), permissions->frameGeometry(), desktop}) {
        const auto target = pointOfAreaOutside(area, cardArea);
        QVERIFY2(target, qPrintable(describe(area)));
        QVERIFY(clickAt(*target));
    }
    QTest::qWait(500);  // the time the window system takes to end a popup, if it would
    QVERIFY(card && card->isVisible());
    QCOMPARE(shownCard(), card.data());
    QVERIFY(controller.popOver().isShown());
    QVERIFY(permissions->isShown());
    QVERIFY2(!std::filesystem::exists(AuthorizationStore::shared().path()), "a permission was stored");
    endTheQuestions();
    QVERIFY(!std::filesystem::exists(AuthorizationStore::shared().path()));  // declining stores nothing either
}

void DesktopSessionTests::tabAndReturnOnDontAllowStoresARefusal() {
    startAskingWithNoPermissions();
    const auto ending = qScopeGuard([this] { endTheQuestions(); });
    requestFromTheOptions();
    if (QTest::currentTestFailed()) return;
    AuthorizationStore& store = AuthorizationStore::shared();
    QPointer<ConsentDialogView> first = shownCard();
    const AuthorizationService refused = serviceAskedBy(first);
    QTRY_VERIFY_WITH_TIMEOUT(first->allowButton()->isFocusRingVisible(), settleTimeoutMilliseconds);
    QTRY_VERIFY_WITH_TIMEOUT(first->takesInput(), settleTimeoutMilliseconds);
    QVERIFY(pressKey(QStringLiteral("Tab")));
    QTRY_VERIFY_WITH_TIMEOUT(first->denyButton()->isFocusRingVisible(), settleTimeoutMilliseconds);
    QVERIFY(!first->allowButton()->isFocusRingVisible());
    shoot(QStringLiteral("consent-focus-on-dont-allow"));
    QVERIFY(pressKey(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(store.status(refused) == AuthorizationStatus::denied, settleTimeoutMilliseconds);
    QTRY_VERIFY_WITH_TIMEOUT(!first, settleTimeoutMilliseconds);

    // The next question shows, and stays until answered: Escape declines it this time.
    QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr, settleTimeoutMilliseconds);
    QPointer<ConsentDialogView> second = shownCard();
    const AuthorizationService declined = serviceAskedBy(second);
    QTest::qWait(500);  // the time the window system takes to end a popup, if it would
    QVERIFY(second && second->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(second->takesInput(), settleTimeoutMilliseconds);
    QVERIFY(pressKey(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(!second, settleTimeoutMilliseconds);

    QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr, settleTimeoutMilliseconds);
    QPointer<ConsentDialogView> third = shownCard();
    const AuthorizationService allowed = serviceAskedBy(third);
    QVERIFY(answerByClicking(third, true));
    QTRY_VERIFY_WITH_TIMEOUT(store.status(allowed) == ConsentDialogPrompter::grantedStatus(allowed),
                             settleTimeoutMilliseconds);
    QVERIFY(store.status(declined) == AuthorizationStatus::notDetermined);
    QVERIFY(store.status(refused) == AuthorizationStatus::denied);

    // The alert tells of the one refusal only.
    QTRY_COMPARE_WITH_TIMEOUT(BackgroundWork::shared().runningCount(), std::size_t{0}, settleTimeoutMilliseconds);
    QCoreApplication::processEvents();
    const AuthorizationModel& model =
        StatusBarController::shared().hostingController()->moreOptionsView()->authorizationView()->model();
    QCOMPARE(model.alertMessage(), refusalAlert(refused));
}

void DesktopSessionTests::aLocationRequestAsksFirstAndTheToolWaitsForTheAnswer() {
    startAskingWithNoPermissions();
    const auto ending = qScopeGuard([this] { endTheQuestions(); });
    const std::string nowhere = "http://127.0.0.1:9";  // no address is looked up
    auto client = std::make_shared<NominatimClient>(nowhere);
    auto position = std::make_shared<LocationManager>(
        AuthorizationStore::shared(), LocationManager::Configuration{Coordinate{52.52, 13.405}, std::chrono::seconds(1)});
    const MapKitTools tools(MapKitServices{std::make_shared<LocalSearch>(client), std::make_shared<Geocoder>(client),
                                           std::make_shared<Directions>(nowhere), position});
    const ToolBody body = tools.bodyFor("get_current_location");
    const ToolArguments bare = JSONObject{{"include_address", false}};
    auto call = std::async(std::launch::async, [&] { return body(bare); });
    QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr, settleTimeoutMilliseconds);
    QPointer<ConsentDialogView> card = shownCard();
    QCOMPARE(card->titleLabel()->text(), QStringLiteral("Location Access"));
    expectOnScreen(card, QStringLiteral("the location card"));
    shoot(QStringLiteral("consent-location"));
    QVERIFY2(call.wait_for(std::chrono::milliseconds(500)) == std::future_status::timeout, "the tool did not wait");
    QVERIFY(answerByClicking(card, true));
    QTRY_VERIFY_WITH_TIMEOUT(call.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                             settleTimeoutMilliseconds);
    const ToolResult answer = call.get();
    QVERIFY2(!answer.isError, answer.text.c_str());
    QVERIFY2(answer.text.find("52.52") != std::string::npos, answer.text.c_str());
    QVERIFY(AuthorizationStore::shared().status(AuthorizationService::location) ==
            AuthorizationStatus::authorizedAlways);
    // Decided once: the next request asks no more.
    auto again = std::async(std::launch::async, [&] { return body(bare); });
    QTRY_VERIFY_WITH_TIMEOUT(again.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                             settleTimeoutMilliseconds);
    QVERIFY(!again.get().isError);
    QVERIFY(!questions_->shownService());
}

void DesktopSessionTests::grantAfterARefusalAsksAgain() {
    startAskingWithNoPermissions();
    const auto ending = qScopeGuard([this] {
        endTheQuestions();
        OnboardingWindowController::shared().hideOnboardingWindow();
    });
    AuthorizationStore& store = AuthorizationStore::shared();
    store.setStatus(AuthorizationService::reminders, AuthorizationStatus::denied);
    auto& onboarding = OnboardingWindowController::shared();
    onboarding.showOnboardingWindow();
    QWidget* window = onboarding.window();
    QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle()->isExposed() && window->windowOpacity() == 1.0,
                             settleTimeoutMilliseconds);
    OnboardingView* view = onboarding.view();
    view->setCurrentPage(2);
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(view), settleTimeoutMilliseconds);
    const auto remindersRow = [view] {
        return view->page()->findChild<PermissionRow*>(QStringLiteral("permissionRow:Reminders"));
    };
    QVERIFY(remindersRow() && !remindersRow()->isGranted());
    auto* grant = remindersRow()->findChild<StyledButton*>(QStringLiteral("grantButton"));
    QVERIFY(grant);
    QVERIFY(clickAt(grant->mapToGlobal(grant->rect().center())));
    QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr, settleTimeoutMilliseconds);
    QPointer<ConsentDialogView> card = shownCard();
    QCOMPARE(card->windowTitle(), QStringLiteral("Reminders Access"));
    shoot(QStringLiteral("consent-grant-again"));
    QVERIFY(answerByClicking(card, true));
    QTRY_VERIFY_WITH_TIMEOUT(store.status(AuthorizationService::reminders) == AuthorizationStatus::fullAccess,
                             settleTimeoutMilliseconds);
    QTRY_VERIFY_WITH_TIMEOUT(remindersRow() && remindersRow()->isGranted(), settleTimeoutMilliseconds);
    view->setCurrentPage(0);
    QTRY_VERIFY_WITH_TIMEOUT(animationsDone(view), settleTimeoutMilliseconds);
}

// Sees every event the application delivers, before its receiver does.
class EventWatcher : public QObject {
public:
    explicit EventWatcher(std::function<void(QObject*, QEvent*)> see) : see_(std::move(see)) {
        qApp->installEventFilter(this);
    }
    ~EventWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        see_(receiver, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> see_;
};

// Another program's window on the left, away from the tray on the right,
// that prints the events it gets (line-buffered, read as they come): xev.
class OtherProgram {
public:
    OtherProgram() {
        process_.start(QStringLiteral("stdbuf"),
                       {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-geometry"),
                        QStringLiteral("240x160+40+360"), QStringLiteral("-event"), QStringLiteral("structure"),
                        QStringLiteral("-event"), QStringLiteral("button"), QStringLiteral("-event"),
                        QStringLiteral("keyboard"), QStringLiteral("-event"), QStringLiteral("focus")});
    }
    ~OtherProgram() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    // Started, mapped and placed by the window manager over `target()`.
    bool isShown() {
        if (process_.state() == QProcess::NotRunning && !process_.waitForStarted(10000)) return false;
        if (!QTest::qWaitFor([this] { return events().contains(QStringLiteral("MapNotify")); },
                             settleTimeoutMilliseconds))
            return false;
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Outer window is (0x[0-9a-f]+)")).match(events());
        if (!match.hasMatch()) return false;
        window_ = match.captured(1).toULongLong(nullptr, 16);
        return QTest::qWaitFor([this] { return viewableGeometry(QString::number(window_)).contains(target()); },
                               settleTimeoutMilliseconds);
    }
    static QPoint target() { return {160, 440}; }
    // Everything it printed so far.
    QString events() {
        seen_ += QString::fromUtf8(process_.readAllStandardOutput());
        return seen_;
    }
    // Whether the window system gives it the keyboard now.
    bool hasTheKeyboard() const {
        QString focused;
        return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &focused) &&
               focused.trimmed().toULongLong() == window_;
    }

private:
    QProcess process_;
    QString seen_;
    quint64 window_ = 0;
};

void DesktopSessionTests::aToolsCardLeavesTheKeyboardWithTheProgramTheUserTypesIn() {
    startAskingWithNoPermissions();
    closePopover();
    OtherProgram other;
    QVERIFY(other.isShown());
    QVERIFY(clickAt(OtherProgram::target()));  // the user moves to it and types there
    QTRY_VERIFY_WITH_TIMEOUT(other.hasTheKeyboard(), settleTimeoutMilliseconds);
    AuthorizationStore& store = AuthorizationStore::shared();
    auto call = std::async(std::launch::async, [&store] { return store.requestAccess(AuthorizationService::location); });
    const auto ending = qScopeGuard([&] {
        endTheQuestions();
        call.wait();
    });
    QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr, settleTimeoutMilliseconds);
    QPointer<ConsentDialogView> card = shownCard();
    shoot(QStringLiteral("consent-over-another-program"));
    // Past the card's second: the card did not take the keyboard.
    QTest::qWait(int(ConsentDialogView::inputDelay.count()) + 200);
    QVERIFY(!card->holdsTheKeyboard() && !card->takesInput());
    QVERIFY(other.hasTheKeyboard());
    QVERIFY(pressKey(QStringLiteral("Return")));
    QVERIFY(runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("hello world")}));
    // Every key reached the other program, the last one too.
    QTRY_VERIFY_WITH_TIMEOUT(other.events().contains(QStringLiteral("keysym 0xff0d, Return")) &&
                                 other.events().contains(QStringLiteral("keysym 0x20, space")) &&
                                 other.events().contains(QStringLiteral("keysym 0x64, d")),
                             settleTimeoutMilliseconds);
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    QVERIFY(other.hasTheKeyboard());
    QVERIFY2(!std::filesystem::exists(store.path()), "a permission was stored");
    QVERIFY2(call.wait_for(std::chrono::seconds(0)) == std::future_status::timeout, "the tool stopped waiting");
    QCOMPARE(shownCard(), card.data());
}

// A person clicking once a second, the pointer still, where a tool's card
// comes: the card opens away from the pointer, and nothing is stored. Moving
// onto the card and clicking allow once grants.
void DesktopSessionTests::clicksWhereThePointerRestsAnswerNothingAndOneDeliberateClickGrants() {
    startAskingWithNoPermissions();
    closePopover();
    const QPoint resting = availableGeometry().center();
    QVERIFY(runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(resting.x()),
                                                QString::number(resting.y())}));
    AuthorizationStore& store = AuthorizationStore::shared();
    auto call = std::async(std::launch::async, [&store] { return store.requestAccess(AuthorizationService::location); });
    const auto ending = qScopeGuard([&] {
        endTheQuestions();
        if (call.valid()) call.wait();
    });
    QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr, settleTimeoutMilliseconds);
    QPointer<ConsentDialogView> card = shownCard();
    QVERIFY2(!card->frameGeometry().contains(resting), qPrintable(describe(card->frameGeometry())));
    for (int click = 0; click < 3; ++click) {
        QVERIFY(runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(1000);
    }
    QVERIFY(card && card->isVisible());
    QVERIFY2(!std::filesystem::exists(store.path()), "a permission was stored");
    QVERIFY(answerByClicking(card, true));
    QTRY_VERIFY_WITH_TIMEOUT(call.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                             settleTimeoutMilliseconds);
    QVERIFY(call.get() == AuthorizationStatus::authorizedAlways);
}

void DesktopSessionTests::keysInACardsFirstMomentAnswerNothing() {
    startAskingWithNoPermissions();
    const auto ending = qScopeGuard([this] { endTheQuestions(); });
    // Where each Return reached the card, whether the card took input then.
    QPointer<ConsentDialogView> card;
    std::vector<bool> returns;
    EventWatcher watcher([&](QObject* receiver, QEvent* event) {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Return) return;
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (card && widget != nullptr && widget->window() == card) returns.push_back(card->takesInput());
    });
    // The user's Request click: the card comes up with Brimlet's keyboard.
    requestFromTheOptions();
    if (QTest::currentTestFailed()) return;
    card = shownCard();
    const AuthorizationService asked = serviceAskedBy(card);
    AuthorizationStore& store = AuthorizationStore::shared();
    QVERIFY(pressKey(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(!returns.empty(), settleTimeoutMilliseconds);
    QVERIFY2(!returns.front(), "the Return came after the card's first moment");
    QCoreApplication::processEvents();
    QVERIFY(card && card->isVisible());
    QVERIFY(store.status(asked) == AuthorizationStatus::notDetermined);
    // After it, the focused button (allow, at first) answers.
    QTRY_VERIFY_WITH_TIMEOUT(card->takesInput(), settleTimeoutMilliseconds);
    QVERIFY(pressKey(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(store.status(asked) == ConsentDialogPrompter::grantedStatus(asked),
                             settleTimeoutMilliseconds);
    QTRY_VERIFY_WITH_TIMEOUT(!card, settleTimeoutMilliseconds);
}

void DesktopSessionTests::aClickOnAnotherProgramReachesItUnderACardOverThePopover() {
    startAskingWithNoPermissions();
    const auto ending = qScopeGuard([this] { endTheQuestions(); });
    OtherProgram other;
    QVERIFY(other.isShown());
    requestFromTheOptions();
    if (QTest::currentTestFailed()) return;
    auto& controller = StatusBarController::shared();
    QPointer<ConsentDialogView> card = shownCard();
    QVERIFY(card->opensOverPopover());
    QVERIFY2(!controller.popOver().frameGeometry().contains(OtherProgram::target()) &&
                 !card->frameGeometry().contains(OtherProgram::target()),
             "Brimlet covers the other window");
    QVERIFY(clickAt(OtherProgram::target()));
    QTRY_VERIFY_WITH_TIMEOUT(other.events().contains(QStringLiteral("ButtonPress event")) &&
                                 other.events().contains(QStringLiteral("ButtonRelease event")),
                             settleTimeoutMilliseconds);
    QTRY_VERIFY_WITH_TIMEOUT(other.hasTheKeyboard(), settleTimeoutMilliseconds);
    // The other program is the active window: the popovers close, and the
    // question stays on screen, unanswered, as a card of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.popOver().isShown(), settleTimeoutMilliseconds);
    const AuthorizationService asked = questions_->shownService().value_or(AuthorizationService::location);
    QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr && !shownCard()->opensOverPopover(), settleTimeoutMilliseconds);
    QTest::qWait(500);  // the time the window system takes to end a popup, if it would
    QVERIFY(shownCard() != nullptr && serviceAskedBy(shownCard()) == asked);
    QVERIFY(other.hasTheKeyboard());
    QVERIFY2(!std::filesystem::exists(AuthorizationStore::shared().path()), "a permission was stored");
}

void DesktopSessionTests::windowsCarryBrimletsIconAndDesktopFile() {
    auto& onboarding = OnboardingWindowController::shared();
    onboarding.showOnboardingWindow();
    QWidget* window = onboarding.window();
    QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle()->isExposed(), settleTimeoutMilliseconds);
    // The icon the taskbar and the window switcher read from the window system.
    QString properties;
    QVERIFY(runTool(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_ICON")},
                    &properties));
    QVERIFY2(properties.contains(QRegularExpression(QStringLiteral("_NET_WM_ICON\\(CARDINAL\\) =\\s+Icon \\("))),
             qPrintable(properties.left(300)));
    // The name desktops match to the desktop file (the app id on Wayland).
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("app.zub.brimlet"));
    onboarding.hideOnboardingWindow();
    // The autostart entry's icon is a file that exists.
    const std::string entry = LoginItemService::mainAppService().entryContents();
    const std::string icon = LoginItemService::installedIconPath();
    QVERIFY2(entry.find("\nIcon=" + icon + "\n") != std::string::npos, entry.c_str());
    QVERIFY2(QIcon(QString::fromStdString(icon)).pixmap(32).toImage().pixelColor(16, 16).alpha() > 0, icon.c_str());
}

// A dock window that reserves the screen's right and bottom parts, so that
// the window manager's work area, the room Qt's placement has, is that of a
// 1024 x 600 screen; the tray stays in the reserved part, at its edge.
class SmallWorkArea {
public:
    static constexpr QSize size{1024, 600};

    static bool screenIsSmall() {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        return screen.width() <= size.width() && screen.height() <= size.height();
    }

    SmallWorkArea() {
        dock_.setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        dock_.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        dock_.setGeometry(screen.right(), screen.bottom(), 1, 1);
        const int right = screen.width() - size.width();
        const int bottom = screen.height() - size.height();
        // left, right, top, bottom, then the start and end of each along its edge
        const QString strut = QStringLiteral("0, %1, 0, %2, 0, 0, 0, %3, 0, 0, 0, %4")
                                  .arg(right)
                                  .arg(bottom)
                                  .arg(screen.height() - 1)
                                  .arg(screen.width() - 1);
        placed_ = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(dock_.winId()),
                                                    QStringLiteral("-f"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                                                    QStringLiteral("32c"), QStringLiteral("-set"),
                                                    QStringLiteral("_NET_WM_STRUT_PARTIAL"), strut});
        dock_.show();
    }

    bool placed() const { return placed_; }
    static bool inForce() {
        const QRect available = availableGeometry();
        return available.right() < size.width() && available.bottom() < size.height();
    }

private:
    QWidget dock_;
    bool placed_ = false;
};

// On a 1024 x 600 screen (the light panel's pass) the alerts are checked
// against the screen itself; on a larger one against a work area that small.
void DesktopSessionTests::alertsLieInsideASmallScreenAndCloseWithTheirView() {
    auto& controller = StatusBarController::shared();
    closePopover();
    const bool reserved = !SmallWorkArea::screenIsSmall();
    {
        std::optional<SmallWorkArea> small;
        if (reserved) QVERIFY(small.emplace().placed());
        QTRY_VERIFY_WITH_TIMEOUT(SmallWorkArea::inForce(), settleTimeoutMilliseconds);

        // A refused request, reported over the options popover near the tray.
        openPopover();
        ContentView* content = controller.hostingController();
        if (!content->showOptions()) content->toggleOptions();
        QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);
        AuthorizationView* authorization = content->moreOptionsView()->authorizationView();
        authorization->model().musicRequestCompleted(false);
        QPointer<AlertDialogView> alert = authorization->alert();
        QVERIFY(alert);
        QTRY_VERIFY_WITH_TIMEOUT(alert->windowHandle() && alert->windowHandle()->isExposed(),
                                 settleTimeoutMilliseconds);
        expectOnScreen(alert, QStringLiteral("the authorization alert"));
        QVERIFY(controller.popOver().isShown());  // the alert keeps the popover it reports to
        shoot(QStringLiteral("alert-authorization"));
        controller.popOver().performClose();
        QTRY_VERIFY_WITH_TIMEOUT(!alert, settleTimeoutMilliseconds);  // no orphan behind the popover
        content->toggleOptions();
        QTRY_VERIFY_WITH_TIMEOUT(animationsDone(content), settleTimeoutMilliseconds);

        // The Full Disk Access folders, over the help panel; OK closes both.
        auto& fullDiskAccess = FullDiskAccessPanelController::shared();
        fullDiskAccess.showPanel();
        QPointer<QWidget> panel = fullDiskAccess.window();
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(panel->windowHandle()->isExposed() && panel->windowOpacity() == 1.0,
                                 settleTimeoutMilliseconds);
        auto* view = qobject_cast<FullDiskAccessPanelView*>(panel.data());
        QVERIFY(view);
        StyledButton* showFolders = view->openSettingsButton();
        QVERIFY(clickAt(showFolders->mapToGlobal(showFolders->rect().center())));
        QTRY_VERIFY_WITH_TIMEOUT(view->help() && view->help()->windowHandle() &&
                                     view->help()->windowHandle()->isExposed(),
                                 settleTimeoutMilliseconds);
        QPointer<AlertDialogView> help = view->help();
        expectOnScreen(help, QStringLiteral("the Full Disk Access alert"));
        shoot(QStringLiteral("alert-full-disk-access"));
        StyledButton* ok = help->buttons().back();
        QVERIFY(clickAt(ok->mapToGlobal(ok->rect().center())));
        QTRY_VERIFY_WITH_TIMEOUT(!help && !panel, settleTimeoutMilliseconds);

        // An alert over the onboarding window, such as the clients page's.
        auto& onboarding = OnboardingWindowController::shared();
        onboarding.showOnboardingWindow();
        QWidget* window = onboarding.window();
        QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle()->isExposed() && window->windowOpacity() == 1.0,
                                 settleTimeoutMilliseconds);
        QPointer<AlertDialogView> onWindow =
            new AlertDialogView(QStringLiteral("Configuration Complete"), QStringLiteral("Restart Claude Desktop."),
                                {QStringLiteral("Cancel"), QStringLiteral("Restart")}, onboarding.view());
        onWindow->present();
        QTRY_VERIFY_WITH_TIMEOUT(onWindow->windowHandle()->isExposed(), settleTimeoutMilliseconds);
        expectOnScreen(onWindow, QStringLiteral("an alert over the onboarding window"));
        shoot(QStringLiteral("alert-onboarding"));
        onboarding.hideOnboardingWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!onWindow, settleTimeoutMilliseconds);
    }
    if (reserved) QTRY_VERIFY_WITH_TIMEOUT(!SmallWorkArea::inForce(), settleTimeoutMilliseconds);
}

// Clicks the card's button until the card is gone: a card's buttons may
// ignore clicks for a moment after it shows.
bool DesktopSessionTests::answerCardUntilGone(ConsentDialogView* shown, bool allow) {
    QPointer<ConsentDialogView> card = shown;
    QDeadlineTimer deadline(settleTimeoutMilliseconds);
    while (card && card->isVisible() && !deadline.hasExpired()) {
        if (!clickDeliberately(allow ? card->allowButton() : card->denyButton())) return false;
        (void)QTest::qWaitFor([&] { return !card || !card->isVisible(); }, 500);
    }
    return !card || !card->isVisible();
}

// Calendars and reminders granted, music and location refused: the status
// popover shows both refusals, and each row's own Request asks again.
void DesktopSessionTests::aRefusedMusicOrLocationIsAskedAgainFromTheStatusPopover() {
    startAskingWithNoPermissions();
    const auto ending = qScopeGuard([this] { endTheQuestions(); });
    AuthorizationStore& store = AuthorizationStore::shared();
    store.setStatus(AuthorizationService::reminders, AuthorizationStatus::fullAccess);
    store.setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
    store.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::denied);
    store.setStatus(AuthorizationService::location, AuthorizationStatus::denied);
    AuthorizationView* authorization =
        StatusBarController::shared().hostingController()->moreOptionsView()->authorizationView();
    AnchoredPopover* permissions = authorization->popover();
    // Options → Authorization, as the user opens it: the status popover.
    const auto openPermissions = [this, authorization, permissions] {
        openOptions();
        if (QTest::currentTestFailed()) return;
        authorization->model().checkAuthorizations();
        StyledRowButton* summary = authorization->button();
        QVERIFY(clickAt(summary->mapToGlobal(summary->rect().center())));
        QTRY_VERIFY_WITH_TIMEOUT(permissions->isShown() && permissions->windowHandle()->isExposed(),
                                 settleTimeoutMilliseconds);
    };
    openPermissions();
    if (QTest::currentTestFailed()) return;
    const auto refusedRow = [permissions](const QString& title) {
        return permissions->contentWidget() ? permissions->contentWidget()->findChild<QWidget*>(
                                                  QStringLiteral("refusedRow:") + title)
                                            : nullptr;
    };
    for (const QString& title : {QStringLiteral("Apple Music"), QStringLiteral("Location")}) {
        QWidget* row = refusedRow(title);
        QVERIFY2(row, qPrintable(title));
        QStringList texts;
        for (const QLabel* label : row->findChildren<QLabel*>()) texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Not Granted")), qPrintable(texts.join(QLatin1Char('|'))));
    }
    shoot(QStringLiteral("status-popover-refusals"));
    const std::pair<QString, AuthorizationService> asked[] = {{QStringLiteral("Apple Music"), AuthorizationService::mediaLibrary},
                                                              {QStringLiteral("Location"), AuthorizationService::location}};
    for (const auto& [title, service] : asked) {
        if (QTest::currentTestFailed()) return;
        QVERIFY2(refusedRow(title), qPrintable(title));
        auto* request = refusedRow(title)->findChild<StyledButton*>(QStringLiteral("askAgainButton"));
        QVERIFY(request);
        // A popover just rebuilt or moved may miss a click; a user clicks again.
        for (int attempt = 0; attempt < 10 && shownCard() == nullptr; ++attempt) {
            QVERIFY(clickAt(request->mapToGlobal(request->rect().center())));
            (void)QTest::qWaitFor([] { return shownCard() != nullptr; }, 1000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(shownCard() != nullptr, settleTimeoutMilliseconds);
        QCOMPARE(shownCard()->windowTitle(), ConsentDialogPrompter::title(service));
        QVERIFY(answerCardUntilGone(shownCard(), true));
        QTRY_VERIFY_WITH_TIMEOUT(store.status(service) == ConsentDialogPrompter::grantedStatus(service),
                                 settleTimeoutMilliseconds);
        QTRY_VERIFY_WITH_TIMEOUT(refusedRow(title) == nullptr, settleTimeoutMilliseconds);
        // The popovers under the card stay open once it is answered (a Brimlet
        // left without the keyboard would end them a moment later).
        QGuiApplication::sync();
        QTest::qWait(1000);
        QVERIFY2(permissions->isShown(), qPrintable(title));
        QVERIFY2(StatusBarController::shared().popOver().isShown(), qPrintable(title));
    }
}

// Last of the tests: it replaces the script's tray with one of its own.
void DesktopSessionTests::trayGlyphFollowsATrayHostRestartedOnAnotherPanel() {
    auto& controller = StatusBarController::shared();
    closePopover();
    const auto before = TrayIconAppearance::fromOverride(panelColour_);
    QVERIFY(before.has_value());
    QTRY_COMPARE_WITH_TIMEOUT(controller.iconPanel(), *before, settleTimeoutMilliseconds);
    // The readings that follow the icon's first showing (for ten seconds)
    // are over: what follows is the new dock's doing.
    QTRY_VERIFY_WITH_TIMEOUT(sinceTrayShown_.hasExpired(11000), 30000);
    const bool wasDark = *before == TrayIconAppearance::Panel::dark;
    const auto after = wasDark ? TrayIconAppearance::Panel::light : TrayIconAppearance::Panel::dark;
    // The tray host goes as in a crash (its connection to the X server is
    // cut), and a new one starts on the same edge with the other colour.
    QVERIFY(runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer"),
                     QStringLiteral("windowkill")}));
    QProcess tray;
    tray.start(QStringLiteral("trayer"),
               QStringList{QStringLiteral("--edge"), wasDark ? QStringLiteral("top") : QStringLiteral("bottom"),
                           QStringLiteral("--align"), QStringLiteral("right")} +
                   traySize_ +
                   QStringList{QStringLiteral("--tint"), wasDark ? QStringLiteral("0xeeeeee") : QStringLiteral("0x202020"),
                               QStringLiteral("--transparent"), QStringLiteral("true"), QStringLiteral("--alpha"),
                               QStringLiteral("0"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                               QStringLiteral("--SetPartialStrut"), QStringLiteral("true"), QStringLiteral("--expand"),
                               QStringLiteral("true")});
    QVERIFY(tray.waitForStarted(10000));
    const auto stopTray = qScopeGuard([&tray] {
        tray.terminate();
        if (!tray.waitForFinished(10000)) tray.kill();
        tray.waitForFinished(10000);
    });
    // A tray host started on a busy machine takes its time to embed the icon
    // again and paint its panel: the bound allows for it.
    constexpr int trayRestartTimeoutMilliseconds = 60000;
    const auto tellOnFailure = qScopeGuard([this, &controller] {
        if (!QTest::currentTestFailed()) return;
        const QRect icon = controller.statusBarItem()->geometry();
        qInfo().noquote() << "icon at" << describe(icon) << "placed at"
                          << describe(TrayIconAppearance::nativeIconGeometry(icon, *QGuiApplication::primaryScreen()));
        shoot(QStringLiteral("tray-restart-failed"));
    });
    // The new panel is up and painted: a tray window is on screen around the
    // icon, and two readings a moment apart agree. Before that the old panel's
    // place shows the desktop for a while, whose pattern reads either way.
    const auto newPanelReads = [&controller, after] {
        const auto reading = [&controller] {
            return TrayIconAppearance::sampleScreen(controller.statusBarItem()->geometry());
        };
        const QRect icon = TrayIconAppearance::nativeIconGeometry(controller.statusBarItem()->geometry(),
                                                                  *QGuiApplication::primaryScreen());
        QString trays;
        if (!runTool(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")}, &trays))
            return false;
        bool docked = false;
        for (const QString& id : trays.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            docked = docked || viewableGeometry(id.trimmed()).contains(icon);
        if (!docked || reading() != after) return false;
        QTest::qWait(250);
        return reading() == after;
    };
    // Once seen, it stays seen: the check after the wait does not read again.
    bool painted = false;
    QTRY_VERIFY_WITH_TIMEOUT(painted || (painted = newPanelReads()), trayRestartTimeoutMilliseconds);
    // Nobody clicks: the new dock alone has the glyph chosen again.
    QTRY_COMPARE_WITH_TIMEOUT(controller.iconPanel(), after, trayRestartTimeoutMilliseconds);
    shoot(QStringLiteral("tray-restarted"));
}

// Any warning Qt writes (a painter's, an animation's) fails the test that caused it.
void DesktopSessionTests::init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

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
