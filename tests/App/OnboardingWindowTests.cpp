/*
 * Tests the onboarding window controller, the menu-bar reminder popover and the party-popper emoji
 * fallback in one Qt Test executable. main builds the QApplication, the shell test environment and
 * the application shell before any slot runs. The slots drive process-wide singletons (the
 * onboarding controller, the service manager, the authorization store, the activation policy and
 * the reminder controller), so each test closes or stops what it opens before the next starts. The
 * walk-through test runs a blocking HTTP client on a worker thread through std::async while the
 * GUI thread clicks through the pages, and the two meet only through the std::future.
 */
#include <chrono>
#include <cstdio>
#include <future>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTest>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <nlohmann/json.hpp>

#include "App/BrimletApp.h"
#include "App/MenuBarReminderController.h"
#include "App/OnboardingWindowController.h"
#include "Platform/Desktop/ActivationPolicy.h"
#include "Platform/Desktop/ConsentDialogPrompter.h"
#include "Platform/Desktop/ConsentQuestionQueue.h"
#include "Platform/HTTP/HTTPTestClient.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Onboarding/FeaturesPage.h"
#include "Views/Popover/FeatureToggleRow.h"
#include "Views/Windows/ConsentDialogView.h"
#include "Views/Style/EmojiFallback.h"
#include "Views/Style/ViewFonts.h"
#include "support/FreeLoopbackPort.h"
#include "support/ShellTestEnvironment.h"

using namespace brimlet;

namespace {

// Upper bound in milliseconds for each QTRY wait and for the service to stop; the consent prompter
// gets four times this (60000 ms), so a card stays open longer than any single wait in these
// tests.
constexpr int waitMilliseconds = 15000;

// A client's calendar_list call on `port`, in a session of its own; the
// answer as read off the wire (status 0: the connection ended without one).
testing::HTTPTestResponse callCalendarList(int port) {
    // Each request opens its own HTTPTestClient connection; any thrown exception becomes a default
    // HTTPTestResponse, so a refused or reset connection reaches the caller as a value rather than
    // an exception out of the std::async task.
    auto post = [port](const std::string& body, const std::string& session) {
        testing::HTTPTestClient client(static_cast<unsigned short>(port));
        std::vector<std::pair<std::string, std::string>> fields{{"Content-Type", "application/json"}};
        // The session header goes out only when a session was given, so the initialize request is
        // sent without one.
        if (!session.empty()) fields.emplace_back("Mcp-Session-Id", session);
        try {
            return client.request(testing::rawRequest("POST", "/mcp", fields, body));
        } catch (const std::exception&) {
            return testing::HTTPTestResponse{};
        }
    };
    // The initialize response's Mcp-Session-Id header is passed to the tools/call; if it is
    // absent, value_or("") makes the second post go out without a session header.
    auto opened = post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})", {});
    return post(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"calendar_list","arguments":{}}})",
                opened.header("Mcp-Session-Id").value_or(""));
}

// Looks up the named StyledButton on the page currently shown, clicks it and processes events, so
// the following page is in place before the caller asks the view for it.
void clickThrough(QWidget* page, const char* button) {
    auto* target = page->findChild<StyledButton*>(QString::fromLatin1(button));
    QVERIFY2(target, button);
    target->click();
    QCoreApplication::processEvents();
}

}  // namespace

// Keeps the environment by reference so the slots can read the log lines it captures.
class OnboardingWindowTests : public QObject {
    Q_OBJECT

public:
    explicit OnboardingWindowTests(testing::ShellTestEnvironment& environment) : environment_(environment) {}

private slots:
    // A second show must reuse the same window and keep its page, a close must drop it and return
    // the policy to accessory, and a later show must build a new window that starts again at page
    // 0.
    void windowIsMadeOnceBroughtToFrontAndForgottenOnClose() {
        auto& controller = OnboardingWindowController::shared();
        controller.showOnboardingWindow();
        QPointer<QWidget> window = controller.window();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Welcome to Brimlet"));
        QCOMPARE(window->size(), QSize(600, 500));
        QVERIFY(controller.isVisible());
        // While the window is open the application runs with the regular activation policy.
        QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::regular);

        // Moving to page 2 before the second show lets the test tell a reused window, still on
        // page 2, from a fresh one on page 0.
        controller.view()->setCurrentPage(2);
        controller.showOnboardingWindow();
        QCOMPARE(controller.window(), window.data());
        QCOMPARE(controller.view()->currentPage(), 2);  // the run goes on where it was
        QVERIFY(environment_.logs().contains("Bringing existing onboarding window to front"));

        // window is a QPointer, so later comparisons against it stay valid whether or not the
        // close deletes the widget.
        window->close();  // the title bar's close button
        QVERIFY(!controller.window());
        QVERIFY(!controller.isVisible());
        QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::accessory);
        QVERIFY(environment_.logs().contains("Onboarding window will close"));

        controller.showOnboardingWindow();
        QVERIFY(controller.window() && controller.window() != window.data());
        QCOMPARE(controller.view()->currentPage(), 0);
        // hideOnboardingWindow must clear the window and restore the accessory policy just as the
        // title bar close does.
        controller.hideOnboardingWindow();
        QVERIFY(!controller.window());
        QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::accessory);
    }

    void finishingFromTheCompletionPageRecordsCompletionAndClosesWithoutATray() {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        auto& controller = OnboardingWindowController::shared();
        controller.showOnboardingWindow();
        // Jumping straight to page 4 skips the earlier pages; the single click on
        // createMagicButton must then record completion in UserDefaults and close the window.
        controller.view()->setCurrentPage(4);
        controller.view()->page()->findChild<StyledButton*>("createMagicButton")->click();
        // No tray to point at: the hint ends at once and the run finishes.
        QVERIFY(!controller.window());
        QVERIFY(UserDefaults::standard().boolForKey("BrimletOnboardingCompleted"));
        QVERIFY(environment_.logs().contains("Completing onboarding"));
    }

    // Options -> Show Welcome Screen, every page passed with Continue, while a
    // client's calendar_list call waits on its card. With the features as
    // they were the service goes on untouched and the call gets the card's
    // answer; with a feature switched on the service restarts, and the call
    // is answered (refused) before its connection ends, the card staying.
    void aWalkThroughTheWelcomeScreenLeavesNoWaitingCallWithoutAnAnswer_data() {
        // Each row reruns the whole scenario; the column picks whether the feature set changes
        // during the walk.
        QTest::addColumn<bool>("switchAFeatureOn");
        QTest::newRow("features unchanged") << false;
        QTest::newRow("a feature switched on") << true;
    }

    void aWalkThroughTheWelcomeScreenLeavesNoWaitingCallWithoutAnAnswer() {
        QFETCH(bool, switchAFeatureOn);
        auto& manager = MCPServiceManager::shared();
        auto& store = AuthorizationStore::shared();
        // Deleting the authorization store's file leaves no earlier decision, so the calendar call
        // has to wait on a consent card.
        std::remove(store.path().c_str());
        const int port = testing::freeLoopbackPort();
        // The service reads its port from UserDefaults, so storing the free port makes it listen
        // where callCalendarList connects.
        UserDefaults::standard().set(MCPServiceManager::portDefaultsKey, std::int64_t{port});
        // Only calendar is enabled at the start, so clicking the weather switch later really
        // changes the feature set.
        FeatureManager::shared().setEnabledFeatures({BrimletFeature::calendar});
        // The queue opens each question with ConsentDialogView::open and writes the user's answer
        // into the store.
        ConsentQuestionQueue questions(&ConsentDialogView::open, [&store](AuthorizationService service,
                                                                          AuthorizationStatus status) {
            store.setStatus(service, status);
        });
        // The prompter waits 60000 ms before giving up, well beyond any wait below, so the card
        // stays until the test or the restart deals with it.
        ConsentDialogPrompter::attach(store, &questions, std::chrono::milliseconds(waitMilliseconds * 4),
                                      [] { return true; });
        // The guard runs on every exit from the slot, including a failed check: it clears the
        // store's hooks, declines any open question and stops the service, waiting until it is
        // stopped, so the next row starts fresh.
        const auto detach = qScopeGuard([&] {
            store.setConsentPrompter({});
            store.setToolWaitRelease({});
            questions.declineAll();
            asio::co_spawn(manager.environment().mainExecutor, manager.stopService(), asio::detached);
            QTRY_VERIFY_WITH_TIMEOUT(manager.state().is(ServiceState::Case::stopped), waitMilliseconds);
        });
        asio::co_spawn(manager.environment().mainExecutor, manager.startService(), asio::detached);
        QTRY_VERIFY_WITH_TIMEOUT(manager.state().is(ServiceState::Case::running), waitMilliseconds);
        // The transport is kept so a restart can be recognised by the manager holding a different
        // transport afterwards.
        const std::shared_ptr<HTTPServerTransport> transport = manager.transport();

        // The call blocks until answered, so it runs on its own thread while the QTRY waits keep
        // the GUI event loop turning.
        auto answer = std::async(std::launch::async, [port] { return callCalendarList(port); });
        // Once the queue shows the calendars question, the visible ConsentDialogView among the
        // top-level widgets is the card the call waits on.
        QTRY_VERIFY_WITH_TIMEOUT(questions.shownService() == AuthorizationService::calendars, waitMilliseconds);
        QPointer<ConsentDialogView> card;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<ConsentDialogView*>(window); shown && shown->isVisible()) card = shown;
        QVERIFY(card);

        auto& controller = OnboardingWindowController::shared();
        controller.showOnboardingWindow();
        clickThrough(controller.view()->page(), "beginSetupButton");
        auto* features = qobject_cast<FeaturesPage*>(controller.view()->page());
        QVERIFY(features);
        // Switching weather on adds to the calendar-only set, which is what the row expects to
        // restart the service.
        if (switchAFeatureOn)
            features->row(BrimletFeature::weather)->findChild<QAbstractButton*>("featureSwitch")->click();
        // Three Continue clicks take the walk from page 1 to the completion page, where
        // createMagicButton finishes the run.
        for (int page = 1; page <= 3; ++page) clickThrough(controller.view()->page(), "continueButton");
        clickThrough(controller.view()->page(), "createMagicButton");
        QVERIFY(!controller.window());

        if (!switchAFeatureOn) {
            // The 500 ms pause gives any restart the walk might have set off time to show in the
            // service state.
            QTest::qWait(500);  // time for a restart the walk might have started
            QVERIFY2(manager.state().is(ServiceState::Case::running) && manager.transport() == transport,
                     "the service was not restarted");
            // The call must still be pending here; only the Allow click that follows answers it
            // with the card's decision.
            QVERIFY(answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout);
            card->allowButton()->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready,
                                 waitMilliseconds);
        // Both rows expect HTTP 200 with a tool result holding content; isError is true only in
        // the restart row, where the call was refused.
        const testing::HTTPTestResponse response = answer.get();
        QCOMPARE(response.status, 200);
        const auto result = nlohmann::json::parse(response.body, nullptr, false).value("result", nlohmann::json::object());
        QVERIFY2(result.contains("content"), response.body.c_str());
        QVERIFY2(result.value("isError", false) == switchAFeatureOn, response.body.c_str());
        if (switchAFeatureOn) {
            // After a restart the card is still shown and the service must come back running on a
            // new transport.
            QVERIFY2(card && card->isVisible(), "the card stays for the user");
            QTRY_VERIFY_WITH_TIMEOUT(manager.state().is(ServiceState::Case::running) && manager.transport() != transport,
                                     waitMilliseconds);
        }
    }

    // One Got it click must call the callback exactly once and remove both the popover and its
    // dismiss timer, whose interval is checked against dismissAfterMilliseconds first.
    void reminderEndsOnceThroughGotItAndRemovesItself() {
        auto& reminder = MenuBarReminderController::shared();
        int dismissed = 0;
        reminder.showReminder(QRect(100, 0, 20, 20), [&] { ++dismissed; });
        QVERIFY(reminder.reminderPopover() && reminder.reminderPopover()->isVisible());
        QVERIFY(reminder.dismissTimer() && reminder.dismissTimer()->isActive());
        QCOMPARE(reminder.dismissTimer()->interval(), MenuBarReminderController::dismissAfterMilliseconds);
        reminder.reminderPopover()->findChild<StyledButton*>("gotItButton")->click();
        QCOMPARE(dismissed, 1);
        QVERIFY(!reminder.reminderPopover());
        QVERIFY(!reminder.dismissTimer());
    }

    void aNewHintReplacesTheOldOneWithoutFinishingIt() {
        auto& reminder = MenuBarReminderController::shared();
        int first = 0, second = 0;
        reminder.showReminder(QRect(100, 0, 20, 20), [&] { ++first; });
        // dismissReminder drops the first hint without calling its callback, which the check of
        // first == 0 confirms.
        reminder.dismissReminder();
        reminder.showReminder(QRect(100, 0, 20, 20), [&] { ++second; });
        reminder.reminderPopover()->findChild<StyledButton*>("gotItButton")->click();
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        // A second dismiss with nothing shown must leave the second counter at 1.
        reminder.dismissReminder();  // nothing shown: nothing happens
        QCOMPARE(second, 1);
    }

    // With the last argument true, partyText returns a single QLabel; with it false it returns a
    // container whose non-empty labels hold the text without the emoji, plus a drawn emojiGlyph
    // label, whichever end of the text the emoji sits at.
    void partyPopperIsAFontGlyphOrADrawnOne() {
        const QFont font = ViewFonts::headline(QFont::Bold);
        // With an emoji font: one label with the text as it stands.
        std::unique_ptr<QWidget> withFont(EmojiFallback::partyText(QStringLiteral("You're All Set! 🎉"), font,
                                                                   ThemeColor::primary(), Qt::AlignLeft, nullptr, true));
        auto* label = qobject_cast<QLabel*>(withFont.get());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("You're All Set! 🎉"));

        // Without one: the text without the emoji and the glyph drawn in its place, never an empty box.
        for (const QString& text : {QStringLiteral("You're All Set! 🎉"), QStringLiteral("🎉 You're All Set!")}) {
            std::unique_ptr<QWidget> drawn(
                EmojiFallback::partyText(text, font, ThemeColor::primary(), Qt::AlignHCenter, nullptr, false));
            QStringList texts;
            for (auto* part : drawn->findChildren<QLabel*>())
                if (!part->text().isEmpty()) texts << part->text();
            QCOMPARE(texts, QStringList{QStringLiteral("You're All Set!")});
            auto* glyph = drawn->findChild<QLabel*>(QStringLiteral("emojiGlyph"));
            QVERIFY(glyph);
            const QImage image = glyph->pixmap().toImage();
            // Counts pixels with any alpha; more than an eighth of the pixmap must be painted, for
            // example over 128 of 1024 pixels in a 32 x 32 image.
            int painted = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY(painted > image.width() * image.height() / 8);
        }
    }

private:
    testing::ShellTestEnvironment& environment_;
};

// The environment is created before makeShell so the shell is built inside it, and the shell
// exists before any slot asks for its controllers.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::ShellTestEnvironment environment;
    BrimletApp::makeShell();
    OnboardingWindowTests tests(environment);
    return QTest::qExec(&tests, argc, argv);
}

#include "OnboardingWindowTests.moc"
