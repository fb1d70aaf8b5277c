// The permissions overview's texts as they show: the request popover's rows
// and the alert that names refusals, whole at ×1 and at ×2 (a run of its own
// with the screens scaled). Each saves a picture for review.
#include <atomic>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/Desktop/AnchoredPopover.h"
#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Models/AuthorizationModel.h"
#include "Views/Popover/AuthorizationView.h"
#include "Views/Windows/AlertDialogView.h"
#include "support/LabelCheck.h"
#include "support/ScaledTestRun.h"

using namespace brimlet;

namespace {

const QStringList fourRefusals{
    QStringLiteral("Failed to get reminder access"),
    QStringLiteral("Failed to get calendar access"),
    QStringLiteral("Music access was not granted. Some music features may not work."),
    QStringLiteral("Failed to get location access"),
};

// What of the labels under `root` does not show whole, one line each.
QString cutLabels(const QWidget& root) {
    QStringList problems;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->text().isEmpty())
            if (const QString problem = testing::labelProblem(*label); !problem.isEmpty()) problems << problem;
    return problems.join(QLatin1Char('\n'));
}

QString scaleSuffix(const QWidget& widget) { return QStringLiteral("x%1").arg(widget.devicePixelRatio()); }

}  // namespace

class AuthorizationViewTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QDir(QStringLiteral(BRIMLET_SCREENSHOTS_DIR)).mkpath(QStringLiteral("."))); }
    void refusedRowsShowTheirWholeSubtitle();
    void refusedRowsShowTheirWholeSubtitleAtScaleTwo();
    void theAlertGrowsWithTheRefusalsItNames_data();
    void theAlertGrowsWithTheRefusalsItNames();
    void theAlertGrowsWithTheRefusalsItNamesAtScaleTwo();

private:
    std::string scratch(const QString& name) const { return scratch_.filePath(name).toStdString(); }
    void save(QWidget& widget, const QString& name) const {
        QVERIFY(widget.grab().save(QDir(QStringLiteral(BRIMLET_SCREENSHOTS_DIR)).filePath(name)));
    }

    QTemporaryDir scratch_;
};

// Every entry refused: the request popover marks each "Not Granted", with
// the subtitle "Not allowed: Request asks again".
void AuthorizationViewTests::refusedRowsShowTheirWholeSubtitle() {
    AuthorizationStore store(scratch(QStringLiteral("rows/permissions.json")));
    for (AuthorizationService service : {AuthorizationService::reminders, AuthorizationService::calendars,
                                         AuthorizationService::mediaLibrary, AuthorizationService::location})
        store.setStatus(service, AuthorizationStatus::denied);
    AuthorizationView view(store, scratch(QStringLiteral("rows/privacy.db")));
    view.show();
    view.model().setShowAuthorization(true);
    QVERIFY(view.popover()->isShown());
    QVERIFY(QTest::qWaitForWindowExposed(view.popover()));
    QWidget* content = view.popover()->contentWidget();
    QMap<QString, int> shown;
    for (const QLabel* label : content->findChildren<QLabel*>()) ++shown[label->text()];
    QCOMPARE(shown.value(QStringLiteral("Not allowed: Request asks again")), 4);
    QCOMPARE(shown.value(QStringLiteral("Not Granted")), 4);
    QCOMPARE(shown.value(QStringLiteral("Required")), 0);
    const QString cut = cutLabels(*content);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    save(*view.popover(), QStringLiteral("request-popover-refused-%1.png").arg(scaleSuffix(view)));
}

void AuthorizationViewTests::refusedRowsShowTheirWholeSubtitleAtScaleTwo() {
    const QString failures = testing::failuresAtScale(QStringLiteral("refusedRowsShowTheirWholeSubtitle"), 2);
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void AuthorizationViewTests::theAlertGrowsWithTheRefusalsItNames_data() {
    QTest::addColumn<bool>("overAShownAlert");
    QTest::newRow("one alert for one click") << false;
    // A second click while the alert of the first shows: its refusals are
    // written into that alert.
    QTest::newRow("into the alert already shown") << true;
}

// Every question of Request refused (location refused before): one alert
// names the four refusals, one a line.
void AuthorizationViewTests::theAlertGrowsWithTheRefusalsItNames() {
    QFETCH(bool, overAShownAlert);
    const QString folder = overAShownAlert ? QStringLiteral("again/") : QStringLiteral("once/");
    AuthorizationStore store(scratch(folder + QStringLiteral("permissions.json")));
    store.setStatus(AuthorizationService::location, AuthorizationStatus::denied);
    // The first click of "again" has only the reminders refused; the rest go unanswered.
    std::atomic<bool> refuseAll = !overAShownAlert;
    store.setConsentPrompter([&refuseAll](AuthorizationService service, AuthorizationStore::Asker) -> std::optional<AuthorizationStatus> {
        if (refuseAll || service == AuthorizationService::reminders) return AuthorizationStatus::denied;
        return std::nullopt;
    });
    const auto ending = qScopeGuard([] { QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30))); });
    AuthorizationView view(store, scratch(folder + QStringLiteral("privacy.db")));
    // Closed before the view goes, which an open alert would outlive.
    const auto closing = qScopeGuard([&view] {
        if (view.alert()) view.alert()->close();
    });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.model().requestAuthorizations();
    QTRY_VERIFY_WITH_TIMEOUT(view.alert() && view.alert()->isVisible(), 30000);
    if (overAShownAlert) {
        QCOMPARE(view.alert()->messageLabel()->text(), fourRefusals.front());
        refuseAll = true;
        view.model().requestAuthorizations();
    }
    AlertDialogView* alert = view.alert();
    QTRY_COMPARE_WITH_TIMEOUT(alert->messageLabel()->text().split(QLatin1Char('\n')).size(), 4, 30000);
    QCOMPARE(view.alert(), alert);
    QStringList lines = alert->messageLabel()->text().split(QLatin1Char('\n'));
    QStringList expected = fourRefusals;
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
    QCoreApplication::processEvents();
    const QString cut = cutLabels(*alert);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    for (const StyledButton* button : alert->buttons())
        QVERIFY(alert->rect().contains(button->geometry()));
    if (!overAShownAlert) save(*alert, QStringLiteral("alert-four-refusals-%1.png").arg(scaleSuffix(*alert)));
}

void AuthorizationViewTests::theAlertGrowsWithTheRefusalsItNamesAtScaleTwo() {
    const QString failures = testing::failuresAtScale(QStringLiteral("theAlertGrowsWithTheRefusalsItNames"), 2);
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

QTEST_MAIN(AuthorizationViewTests)
#include "AuthorizationViewTests.moc"
