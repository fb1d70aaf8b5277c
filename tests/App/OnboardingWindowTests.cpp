#include <QApplication>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>

#include "App/BrimletApp.h"
#include "App/MenuBarReminderController.h"
#include "App/OnboardingWindowController.h"
#include "Platform/Desktop/ActivationPolicy.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Style/EmojiFallback.h"
#include "Views/Style/ViewFonts.h"
#include "support/ShellTestEnvironment.h"

using namespace brimlet;

class OnboardingWindowTests : public QObject {
    Q_OBJECT

public:
    explicit OnboardingWindowTests(testing::ShellTestEnvironment& environment) : environment_(environment) {}

private slots:
    void windowIsMadeOnceBroughtToFrontAndForgottenOnClose() {
        auto& controller = OnboardingWindowController::shared();
        controller.showOnboardingWindow();
        QPointer<QWidget> window = controller.window();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Welcome to Brimlet"));
        QCOMPARE(window->size(), QSize(600, 500));
        QVERIFY(controller.isVisible());
        QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::regular);

        controller.view()->setCurrentPage(2);
        controller.showOnboardingWindow();
        QCOMPARE(controller.window(), window.data());
        QCOMPARE(controller.view()->currentPage(), 2);  // the run goes on where it was
        QVERIFY(environment_.logs().contains("Bringing existing onboarding window to front"));

        window->close();  // the title bar's close button
        QVERIFY(!controller.window());
        QVERIFY(!controller.isVisible());
        QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::accessory);
        QVERIFY(environment_.logs().contains("Onboarding window will close"));

        controller.showOnboardingWindow();
        QVERIFY(controller.window() && controller.window() != window.data());
        QCOMPARE(controller.view()->currentPage(), 0);
        controller.hideOnboardingWindow();
        QVERIFY(!controller.window());
        QCOMPARE(ActivationPolicy::shared().policy(), ActivationPolicy::Policy::accessory);
    }

    void finishingFromTheCompletionPageRecordsCompletionAndClosesWithoutATray() {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        auto& controller = OnboardingWindowController::shared();
        controller.showOnboardingWindow();
        controller.view()->setCurrentPage(4);
        controller.view()->page()->findChild<StyledButton*>("createMagicButton")->click();
        // No tray to point at: the hint ends at once and the run finishes.
        QVERIFY(!controller.window());
        QVERIFY(UserDefaults::standard().boolForKey("BrimletOnboardingCompleted"));
        QVERIFY(environment_.logs().contains("Completing onboarding"));
    }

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
        reminder.dismissReminder();
        reminder.showReminder(QRect(100, 0, 20, 20), [&] { ++second; });
        reminder.reminderPopover()->findChild<StyledButton*>("gotItButton")->click();
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        reminder.dismissReminder();  // nothing shown: nothing happens
        QCOMPARE(second, 1);
    }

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
            int painted = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY(painted > image.width() * image.height() / 8);
        }
    }

private:
    testing::ShellTestEnvironment& environment_;
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::ShellTestEnvironment environment;
    BrimletApp::makeShell();
    OnboardingWindowTests tests(environment);
    return QTest::qExec(&tests, argc, argv);
}

#include "OnboardingWindowTests.moc"
