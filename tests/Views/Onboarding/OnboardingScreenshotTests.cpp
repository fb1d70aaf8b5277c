#include <QTest>

#include <QDir>
#include <QPainter>

#include "OnboardingFixture.h"
#include "Views/Onboarding/MCPConfigPage.h"
#include "Views/Style/SystemColors.h"
#include "Views/Windows/BunInstallerView.h"
#include "Views/Windows/MenuBarLocationReminderView.h"
#include "support/ScreenshotCheck.h"

using namespace brimlet;

// Renders the onboarding pages, the client setup page and its sheet to PNG
// files under the screenshots folder for review; each picture must have the
// size its view must have (its set width, and its content's height) and show
// something.
class OnboardingScreenshotTests : public QObject {
    Q_OBJECT

private:
    QDir directory_{QStringLiteral(BRIMLET_SCREENSHOTS_DIR)};

    void save(QWidget& widget, QSize points, const QString& name) {
        const QImage grabbed = widget.grab().toImage();
        QImage image(grabbed.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(grabbed.devicePixelRatio());
        image.fill(SystemColors::windowBackground(QPalette()));
        QPainter painter(&image);
        painter.drawImage(0, 0, grabbed);
        painter.end();
        const QString problem = testing::screenshotProblem(image, testing::devicePixels(widget, points));
        QVERIFY2(problem.isEmpty(), qPrintable(name + QStringLiteral(": ") + problem));
        QVERIFY(image.save(directory_.filePath(name)));
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    // A page that comes in slides and fades; its effect goes when that ends.
    static void awaitEntrance(const OnboardingView& view) {
        QTRY_VERIFY_WITH_TIMEOUT(view.page() && view.page()->graphicsEffect() == nullptr, 10000);
    }

private slots:
    void initTestCase() { QVERIFY(directory_.mkpath(QStringLiteral("."))); }

    void eachOnboardingPage() {
        const QStringList names{"welcome", "features", "permissions", "clients", "completion"};
        for (int page = 0; page < OnboardingView::pageCount; ++page) {
            testing::OnboardingFixture fixture;
            fixture.installRuntime();
            fixture.installClient("claude-desktop", "Claude");
            fixture.installClient("cursor", "Cursor");
            fixture.views.featureManager().setEnabledFeatures(
                {BrimletFeature::calendar, BrimletFeature::music, BrimletFeature::notes});
            fixture.store().setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
            OnboardingView view(fixture.environment());
            view.show();
            view.setCurrentPage(page);
            awaitEntrance(view);
            settle();
            save(view, QSize(600, 500), QStringLiteral("onboarding-%1-%2.png").arg(page).arg(names[page]));
        }
    }

    void clientPageWithoutClients() {
        testing::OnboardingFixture fixture;
        fixture.installRuntime();
        OnboardingView view(fixture.environment());
        view.setCurrentPage(3);
        view.show();
        settle();
        save(view, QSize(600, 500), QStringLiteral("onboarding-3-clients-none.png"));
    }

    // The stock build without the runtime: the Node.js route, and the sentence
    // naming what to install when Node.js is missing too.
    void clientPageWithoutTheRuntime() {
        for (bool npxOnPath : {true, false}) {
            testing::OnboardingFixture fixture;
            fixture.searchPathWithNpx(npxOnPath);
            fixture.installClient("claude-desktop", "Claude");
            fixture.installClient("cursor", "Cursor");
            OnboardingView view(fixture.environment());
            view.setCurrentPage(3);
            view.show();
            awaitEntrance(view);
            settle();
            save(view, QSize(600, 500),
                 npxOnPath ? QStringLiteral("onboarding-3-clients-node.png")
                           : QStringLiteral("onboarding-3-clients-no-node.png"));
        }
    }

    void installerSheetFailed() {
        testing::OnboardingFixture fixture;
        BunInstallerView sheet([](bool) {}, [](const std::string&) {});
        sheet.show();
        QTRY_VERIFY_WITH_TIMEOUT(sheet.downloadError().has_value(), 5000);
        settle();
        // As tall as its content at its own width, no taller.
        save(sheet, QSize(400, testing::contentHeight(sheet, 400)), QStringLiteral("installer-sheet-failed.png"));
    }

    void menuBarHint() {
        MenuBarLocationReminderView hint([] {});
        hint.show();
        settle();
        save(hint, QSize(240, testing::contentHeight(hint, 240)), QStringLiteral("menu-bar-hint.png"));
    }
};

QTEST_MAIN(OnboardingScreenshotTests)
#include "OnboardingScreenshotTests.moc"
