/*
 * Drives the onboarding pager and its pages through OnboardingFixture: moving between pages by
 * dots and buttons, how finishing saves the feature choice and calls the environment callbacks in
 * order, how the features page applies the choice to the service, which permission rows the chosen
 * features need and how they read, and how the client setup page writes client configuration
 * files, reacts to files it cannot write, and picks between the installed runtime and npx. Each
 * test builds its own fixture, so HOME, the XDG folders and the privacy files are fresh for it,
 * and the fixture's calls and FakeServiceControl::calls record what the view asked for. main
 * installs TestLogging before running so log lines can be checked.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "ClientSetup/ClientConfiguration.h"
#include "OnboardingFixture.h"
#include "Platform/Foundation/BackgroundWork.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Onboarding/CompletionPage.h"
#include "Views/Onboarding/EmptyMCPClientsView.h"
#include "Views/Onboarding/FeaturesPage.h"
#include "Views/Onboarding/MCPClientCard.h"
#include "Views/Onboarding/MCPConfigPage.h"
#include "Views/Onboarding/PermissionRow.h"
#include "Views/Onboarding/PermissionsPage.h"
#include "Views/Onboarding/WelcomePage.h"
#include "Views/Popover/FeatureToggleRow.h"
#include "Views/Windows/BunInstallerView.h"
#include "support/TestLogging.h"

using namespace brimlet;

namespace {

// Reads the whole file into a string; a file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

// Finds a StyledButton by objectName anywhere below root, or nullptr if there is none.
StyledButton* button(QWidget* root, const char* name) { return root->findChild<StyledButton*>(QString::fromLatin1(name)); }

}  // namespace

class OnboardingViewTests : public QObject {
    Q_OBJECT

private slots:
    // The pager opens on the welcome page with only dot 0 checked; beginSetupButton moves to page
    // 1, and a dot jumps straight to its page and becomes the only checked one.
    void pagerStartsAtWelcomeAndDotsReachEveryPage() {
        testing::OnboardingFixture fixture;
        OnboardingView view(fixture.environment());
        view.show();
        QVERIFY(qobject_cast<WelcomePage*>(view.page()));
        QVERIFY(view.dot(0)->isChecked());
        for (int dot = 1; dot < OnboardingView::pageCount; ++dot) QVERIFY(!view.dot(dot)->isChecked());
        button(view.page(), "beginSetupButton")->click();
        QCOMPARE(view.currentPage(), 1);
        QVERIFY(qobject_cast<FeaturesPage*>(view.page()));
        view.dot(4)->click();
        QVERIFY(qobject_cast<CompletionPage*>(view.page()));
        QVERIFY(view.dot(4)->isChecked() && !view.dot(1)->isChecked());
        // An index past the last page shows the welcome page again instead of failing.
        view.setCurrentPage(7);
        QVERIFY(qobject_cast<WelcomePage*>(view.page()));
    }

    // The view reads the enabled features when it is built (weather) and writes them back on
    // finish, so the manager's later change to music is overwritten.
    void finishingSavesTheFeaturesRecordsCompletionAndClosesAfterTheHint() {
        testing::OnboardingFixture fixture;
        fixture.views.featureManager().setEnabledFeatures({BrimletFeature::weather});
        OnboardingView view(fixture.environment());
        view.show();
        fixture.views.featureManager().setEnabledFeatures({BrimletFeature::music});  // changed elsewhere meanwhile
        view.dot(4)->click();
        button(view.page(), "createMagicButton")->click();
        // The hint comes first; because the fixture dismisses it at once, completion is recorded
        // and the window dismissed, in that order.
        QCOMPARE(fixture.calls, (std::vector<std::string>{"menuBarReminder", "completeOnboarding", "dismiss"}));
        QCOMPARE(fixture.views.featureManager().enabledFeatures(), std::set<BrimletFeature>{BrimletFeature::weather});
        QVERIFY2(fixture.service->calls.empty(), "finishing neither starts nor stops the service");
    }

    // With the hint left open its onDismiss never runs, so neither completion nor dismissal is
    // recorded: both wait on the hint.
    void hintNotYetDismissedDoesNotFinish() {
        testing::OnboardingFixture fixture;
        fixture.dismissRemindersAtOnce = false;
        OnboardingView view(fixture.environment());
        view.show();
        view.dot(4)->click();
        button(view.page(), "createMagicButton")->click();
        QCOMPARE(fixture.calls, std::vector<std::string>{"menuBarReminder"});
    }

    // With no saved choice, showing the features page turns all eight features on and saves them
    // at once.
    void featuresPageFirstRunTurnsEverythingOnAndSavesIt() {
        testing::OnboardingFixture fixture;
        OnboardingView view(fixture.environment());
        view.show();
        view.setCurrentPage(1);
        QCOMPARE(view.enabledFeatures().size(), std::size_t(8));
        // value_or turns a missing save into an empty list, so the size check fails rather than
        // reading an empty optional.
        QCOMPARE(fixture.views.savedFeatures().value_or(std::vector<std::string>{}).size(), std::size_t(8));
        auto* page = qobject_cast<FeaturesPage*>(view.page());
        // Turning mail off removes it from the view's set, disables its row and saves to the
        // feature manager straight away, without any service call.
        page->row(BrimletFeature::mail)->findChild<QAbstractButton*>("featureSwitch")->click();
        QVERIFY(!view.enabledFeatures().count(BrimletFeature::mail));
        QVERIFY(!page->row(BrimletFeature::mail)->isEnabled());
        QVERIFY(!fixture.views.featureManager().isEnabled(BrimletFeature::mail));
        QVERIFY2(fixture.service->calls.empty(), "a switch never restarts the service");
    }

    // A saved choice of maps alone is shown as it is and stays saved under its string name maps.
    void featuresPageKeepsASavedChoice() {
        testing::OnboardingFixture fixture;
        fixture.views.featureManager().setEnabledFeatures({BrimletFeature::maps});
        OnboardingView view(fixture.environment());
        view.show();
        view.setCurrentPage(1);
        QCOMPARE(view.enabledFeatures(), std::set<BrimletFeature>{BrimletFeature::maps});
        QCOMPARE(fixture.views.savedFeatures(), std::optional<std::vector<std::string>>({"maps"}));
    }

    // Four cases: stopped gives start; running with settings changed gives stop then start;
    // running as saved gives no call; with every feature off nothing is called even when running
    // and changed.
    void continueAppliesTheChoiceToTheServiceAndMovesOnAtOnce_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("settingsChanged");
        QTest::addColumn<bool>("noFeatures");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("stopped") << false << false << false << QStringList{"start"};
        QTest::newRow("running, settings changed") << true << true << false << QStringList{"stop", "start"};
        QTest::newRow("running, settings as they were") << true << false << false << QStringList{};
        QTest::newRow("nothing chosen") << true << true << true << QStringList{};
    }

    void continueAppliesTheChoiceToTheServiceAndMovesOnAtOnce() {
        QFETCH(bool, running);
        QFETCH(bool, settingsChanged);
        QFETCH(bool, noFeatures);
        QFETCH(QStringList, calls);
        testing::OnboardingFixture fixture;
        if (running) fixture.service->currentState = ServiceState::running();
        // The fake's savedSettingsInForce is set to the opposite of the row's settingsChanged;
        // with it false, a running service gets stop then start.
        fixture.service->savedSettingsInForce = !settingsChanged;
        OnboardingView view(fixture.environment());
        view.show();
        view.setCurrentPage(1);
        auto* page = qobject_cast<FeaturesPage*>(view.page());
        if (noFeatures)
            for (BrimletFeature feature : allBrimletFeatures()) page->toggleFeature(feature, false);
        button(page, "continueButton")->click();
        // The page moves to 2 as soon as continue is clicked; the service calls are checked
        // afterwards, as they may arrive later.
        QCOMPARE(view.currentPage(), 2);
        // QTRY_COMPARE polls until the count matches; with an expected empty list it passes at
        // once, which is why a short wait and one more event pass follow before the calls are
        // compared by name.
        QTRY_COMPARE(qsizetype(fixture.service->calls.size()), calls.size());
        QTest::qWait(50);  // a call that should not come has its time to
        QCoreApplication::processEvents();
        QStringList made;
        for (const auto& call : fixture.service->calls) made << QString::fromStdString(call);
        QCOMPARE(made, calls);
    }

    // Weather alone still needs the Calendar and Reminders rows; music, notes and messages add the
    // music library and Full Disk Access rows, in that order.
    void permissionsFollowTheChosenGroups_data() {
        QTest::addColumn<QList<int>>("features");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("weather only") << QList<int>{int(BrimletFeature::weather)}
                                      << QStringList{"Calendar", "Reminders"};
        QTest::newRow("music, notes and messages")
            << QList<int>{int(BrimletFeature::music), int(BrimletFeature::notes), int(BrimletFeature::messages)}
            << QStringList{"Calendar", "Reminders", "Apple Music", "Full Disk Access"};
    }

    void permissionsFollowTheChosenGroups() {
        QFETCH(QList<int>, features);
        QFETCH(QStringList, titles);
        testing::OnboardingFixture fixture;
        std::set<BrimletFeature> chosen;
        for (int feature : features) chosen.insert(static_cast<BrimletFeature>(feature));
        // The page is built directly from the chosen set, two empty arguments and a group of the
        // store, the privacy database path and a Full Disk Access help callback, here empty.
        PermissionsPage page(chosen, {}, {}, {fixture.store(), fixture.home("privacy.db"), {}});
        QStringList shown;
        for (const auto& item : page.requiredPermissions()) shown << item.title;
        QCOMPARE(shown, titles);
        // The subtitle's number is the count of rows, 2 for weather alone.
        QCOMPARE(page.findChild<QLabel*>("pageSubtitle")->text(),
                 QString::number(titles.size()) + " permissions needed for selected features");
    }

    // Once shown, the page starts a recheck; when the store holds full access for both calendars
    // and reminders the recheck stops, and the Calendar row shows Access granted without a grant
    // button.
    void grantedPermissionsShowAsGrantedAndStopTheRecheck() {
        testing::OnboardingFixture fixture;
        PermissionsPage page({BrimletFeature::weather}, {}, {}, {fixture.store(), fixture.home("privacy.db"), {}});
        page.show();
        QVERIFY(page.isRecheckRunning());
        QVERIFY(page.findChild<QWidget*>("permissionRow:Calendar")->findChild<StyledButton*>("grantButton"));
        fixture.store().setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
        fixture.store().setStatus(AuthorizationService::reminders, AuthorizationStatus::fullAccess);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isRecheckRunning(), 5000);
        auto* row = page.findChild<QWidget*>("permissionRow:Calendar");
        QCOMPARE(row->findChild<QLabel*>("permissionState")->text(), QStringLiteral("Access granted"));
        QVERIFY(!row->findChild<StyledButton*>("grantButton"));
    }

    // Location is asked when a tool needs it; once refused, the page offers
    // it again, and the row stays when the new answer grants it.
    void aRefusedLocationGetsARowThatAsksAgain() {
        testing::OnboardingFixture fixture;
        // A stored refusal of location adds a Location row even for weather alone, making the
        // subtitle 3 instead of the 2 seen without it.
        fixture.store().setStatus(AuthorizationService::location, AuthorizationStatus::denied);
        std::atomic<int> asked = 0;
        // The prompter answers consent requests: only location is answered, with a grant, and the
        // counter proves the grant button asked exactly once; it is atomic so the count read here
        // is sound even if the prompter runs on another thread.
        fixture.store().setConsentPrompter([&](AuthorizationService service, AuthorizationStore::Asker) -> std::optional<AuthorizationStatus> {
            if (service != AuthorizationService::location) return std::nullopt;
            ++asked;
            return AuthorizationStatus::authorizedAlways;
        });
        // On every exit from the test, including a failed check, the guard waits up to 30 seconds
        // for BackgroundWork's queued work, so no ask is still running once the fixture's store
        // and temporary folder are gone.
        const auto ending = qScopeGuard([] { QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30))); });
        PermissionsPage page({BrimletFeature::weather}, {}, {}, {fixture.store(), fixture.home("privacy.db"), {}});
        page.show();
        // The row is looked up anew each time, as the page may replace its rows when a status
        // changes.
        auto row = [&page] { return page.findChild<PermissionRow*>("permissionRow:Location"); };
        QVERIFY(row() && !row()->isGranted());
        QCOMPARE(page.findChild<QLabel*>("pageSubtitle")->text(), QStringLiteral("3 permissions needed for selected features"));
        row()->findChild<StyledButton*>("grantButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(row() && row()->isGranted(), 30000);
        QCOMPARE(asked.load(), 1);
        QVERIFY(fixture.store().status(AuthorizationService::location) == AuthorizationStatus::authorizedAlways);
        // A fresh check after the grant keeps the now-granted Location row.
        page.checkPermissions();
        QVERIFY(row() && row()->isGranted());
    }

    // A stored refusal reads as refused, not as a question never asked, and
    // keeps its "Grant"; a "Don't Allow" given through a row's "Grant" turns
    // it so with the answer, before any re-reading.
    void aRefusedPermissionReadsAsRefused() {
        // Three services are stored as refused and reminders is left unasked; the prompter refuses
        // anything it is asked.
        testing::OnboardingFixture fixture;
        fixture.store().setStatus(AuthorizationService::calendars, AuthorizationStatus::denied);
        fixture.store().setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::denied);
        fixture.store().setStatus(AuthorizationService::location, AuthorizationStatus::denied);
        fixture.store().setConsentPrompter([](AuthorizationService, AuthorizationStore::Asker) -> std::optional<AuthorizationStatus> {
            return AuthorizationStatus::denied;
        });
        const auto ending = qScopeGuard([] { QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30))); });
        // Not shown, so no timer reads the store again.
        PermissionsPage page({BrimletFeature::music}, {}, {}, {fixture.store(), fixture.home("privacy.db"), {}});
        page.checkPermissions();
        auto row = [&page](const QString& title) { return page.findChild<PermissionRow*>("permissionRow:" + title); };
        auto state = [&row](const QString& title) { return row(title)->findChild<QLabel*>("permissionState")->text(); };
        const QString refused = QStringLiteral("Not Granted");
        // Each refused service reads Not Granted, while the unasked reminders row invites a tap;
        // all four keep a grant button.
        const std::pair<QString, QString> expected[] = {
            {"Calendar", refused},
            {"Reminders", QStringLiteral("Tap to grant access")},
            {"Apple Music", refused},
            {"Location", refused},
        };
        for (const auto& [title, text] : expected) {
            QVERIFY2(row(title), qPrintable(title));
            QCOMPARE(state(title), text);
            QVERIFY(row(title)->findChild<StyledButton*>("grantButton"));
        }
        // The grant asks the prompter, whose refusal turns the reminders row to Not Granted; with
        // the page hidden no recheck runs, so the change comes from the answer itself.
        row("Reminders")->findChild<StyledButton*>("grantButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(state("Reminders"), refused, 30000);
        QVERIFY(row("Reminders")->findChild<StyledButton*>("grantButton"));
    }

    void fullDiskAccessGrantShowsTheHelpPanel() {
        testing::OnboardingFixture fixture;
        OnboardingView view(fixture.environment());
        // The help callback records help in fixture.calls, so the effect of the grant button can
        // be seen.
        PermissionsPage page({BrimletFeature::notes}, {}, {},
                             {fixture.store(), fixture.home("privacy.db"), [&] { fixture.calls.push_back("help"); }});
        page.findChild<QWidget*>("permissionRow:Full Disk Access")->findChild<StyledButton*>("grantButton")->click();
        QTRY_COMPARE(fixture.calls, std::vector<std::string>{"help"});
        // Opening the help grants nothing; the page still reports no Full Disk Access.
        QVERIFY(!page.fullDiskAccessGranted());
    }

    // With no client desktop entries the page shows the empty view and no auto configure button,
    // and finds the runtime that installRuntime put under HOME.
    void noClientsShowsTheEmptyViewWithTheManualGuide() {
        testing::OnboardingFixture fixture;
        fixture.installRuntime();
        fixture.port = 9123;
        // The port getter reads fixture.port each time it is called, so the manual guide's address
        // carries 9123.
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();
        QVERIFY(page.emptyView());
        QVERIFY(!page.autoConfigureButton());
        page.emptyView()->openManualGuide();
        QVERIFY(page.emptyView()->manualGuide());
        auto* text = page.emptyView()->manualGuide()->findChild<QLabel*>("configurationText");
        QVERIFY(text->text().contains("http://localhost:9123/mcp"));
        QCOMPARE(page.bunPath(), std::optional<std::string>(fixture.home(".brimlet/bin/bun")));
    }

    void autoConfigureWritesBothClientsCopiesTheAddressAndOffersARestart() {
        testing::OnboardingFixture fixture;
        fixture.installRuntime();
        fixture.installClient("claude-desktop", "Claude");
        fixture.installClient("cursor", "Cursor");
        const std::string cursorFile = fixture.home(".cursor/mcp.json");
        std::filesystem::create_directories(fixture.home(".cursor"));
        // The existing file holds another server and an unrelated key, to show the write merges
        // into it rather than replacing it.
        std::ofstream(cursorFile) << R"({"mcpServers": {"other": {"command": "x"}}, "keep": 1})";
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();
        // With two desktop entries both clients are found, in this order, and both start selected,
        // with nothing configured yet.
        QCOMPARE(page.detectedClients(), (std::vector<MCPClient>{MCPClient::claude, MCPClient::cursor}));
        QCOMPARE(page.selectedClients().size(), std::size_t(2));
        QVERIFY(page.configuredClients().empty());
        QVERIFY(page.autoConfigureButton()->isEnabled());
        QCOMPARE(page.autoConfigureButton()->text(), QStringLiteral("Auto Configure"));

        page.autoConfigureButton()->click();
        // Clicking disables the button and shows Configuring... until the pass ends.
        QVERIFY(!page.autoConfigureButton()->isEnabled());
        QCOMPARE(page.autoConfigureButton()->text(), QStringLiteral("Configuring..."));
        QTRY_VERIFY_WITH_TIMEOUT(page.autoConfigCompleted(), 5000);
        QCOMPARE(page.autoConfigureButton()->text(), QStringLiteral("Completed(3s)"));
        QCOMPARE(page.configuredClients().size(), std::size_t(2));
        // The client address, with the default port 8086, is copied to the clipboard once files
        // were written.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://localhost:8086/mcp"));
        QVERIFY(page.showRestartAlert());
        QVERIFY(page.restartAlert() && page.restartAlert()->isVisible());

        // The merge kept the unrelated key and the other server beside the new bridge entry.
        const auto cursor = nlohmann::json::parse(readAll(cursorFile));
        QCOMPARE(cursor["keep"].get<int>(), 1);
        QCOMPARE(cursor["mcpServers"]["other"]["command"].get<std::string>(), std::string("x"));
        QVERIFY(ClientConfiguration::holdsBridgeEntry(cursorFile));
        QVERIFY(ClientConfiguration::holdsEntryForAddress(fixture.home("config/Claude/claude_desktop_config.json"),
                                                          "http://localhost:8086/mcp"));
        // Cancel closes the alert; the button's label then returns to Auto Configure on its own,
        // within 5 s.
        page.restartAlert()->buttons()[MCPConfigPage::cancelButton]->click();
        QVERIFY(!page.showRestartAlert());
        QTRY_COMPARE_WITH_TIMEOUT(page.autoConfigureButton()->text(), QStringLiteral("Auto Configure"), 5000);
    }

    void alreadyConfiguredClientsAreLeftAloneAndAPortChangeIsNoticed() {
        testing::OnboardingFixture fixture;
        fixture.installRuntime();
        // The id claude differs from the claude-desktop used elsewhere, and the client is still
        // found as MCPClient::claude.
        fixture.installClient("claude", "Claude");
        const std::string claudeFile = fixture.home("config/Claude/claude_desktop_config.json");
        // An entry for the current address (default port 8086) is merged in first, so the page
        // starts with the client configured and the pass has nothing to write.
        ClientConfiguration::merge(claudeFile, fixture.home(".brimlet/bin/bun"), "http://localhost:8086/mcp");
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();
        QCOMPARE(page.configuredClients(), std::set<MCPClient>{MCPClient::claude});
        page.autoConfigureButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(page.autoConfigCompleted(), 5000);
        QVERIFY2(!page.showRestartAlert(), "nothing was written");

        fixture.port = 9000;
        page.handlePageAppear();
        QVERIFY(page.configuredClients().empty());
    }

    // configureCursor is called directly; a file that does not parse is neither rewritten nor
    // counted.
    void aClientFileThatIsNotJSONIsLeftUntouched() {
        testing::OnboardingFixture fixture;
        fixture.installRuntime();
        fixture.installClient("cursor", "Cursor");
        std::filesystem::create_directories(fixture.home(".cursor"));
        std::ofstream(fixture.home(".cursor/mcp.json")) << "{ not json";
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();
        page.configureCursor();
        QCOMPARE(readAll(fixture.home(".cursor/mcp.json")), std::string("{ not json"));
        QVERIFY(page.configuredClients().empty());
    }

    void aClientWhoseFileWasNotWrittenIsNotConfigured_data() {
        QTest::addColumn<QString>("claudeFolder");  // what stands at Claude Desktop's folder ("" for nothing)
        QTest::addColumn<QString>("claudeFile");    // Claude Desktop's file ("" for none)
        QTest::addColumn<QString>("why");
        QTest::newRow("a plain file where the folder should be")
            << QStringLiteral("not a folder") << QString() << QStringLiteral("could not be written (Not a directory)");
        QTest::newRow("a comment") << QString() << QStringLiteral("{\n  // mine\n  \"mcpServers\": {}\n}\n")
                                   << QStringLiteral("is not plain JSON (line 2, column 3)");
        QTest::newRow("mcpServers twice")
            << QString() << QStringLiteral(R"({"mcpServers": {"a": {}}, "mcpServers": {"b": {}}})")
            << QStringLiteral("names \"mcpServers\" twice in one object");
    }

    // Only a file Brimlet wrote counts: the page names the file it did not
    // write and why, logs it, copies no address, offers no restart and shows
    // no "Completed" for the pass; a client written in the same pass counts.
    void aClientWhoseFileWasNotWrittenIsNotConfigured() {
        QFETCH(QString, claudeFolder);
        QFETCH(QString, claudeFile);
        QFETCH(QString, why);
        testing::OnboardingFixture fixture;
        fixture.installRuntime();
        fixture.installClient("claude-desktop", "Claude");
        fixture.installClient("cursor", "Cursor");
        const std::string folder = fixture.home("config/Claude");
        const std::string file = folder + "/claude_desktop_config.json";
        std::filesystem::create_directories(fixture.home("config"));
        // A plain file stands where the folder goes, so writing the configuration fails with the
        // system's Not a directory.
        if (!claudeFolder.isEmpty()) std::ofstream(folder) << claudeFolder.toStdString();
        if (!claudeFile.isEmpty()) {
            std::filesystem::create_directories(folder);
            std::ofstream(file) << claudeFile.toStdString();
        }
        // Clipboard text set beforehand must still be there after the pass, as no address is
        // copied when a write fails.
        QApplication::clipboard()->setText(QStringLiteral("the person's own text"));
        // The log sink is emptied so only this test's lines are compared.
        testing::TestLogging::sink().clear();
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();

        page.autoConfigureButton()->click();
        // The end of configurationInProgress marks the pass as over; autoConfigCompleted stays
        // false because one of the two writes failed.
        QTRY_VERIFY_WITH_TIMEOUT(!page.configurationInProgress(), 5000);
        QVERIFY(!page.autoConfigCompleted());
        QCOMPARE(page.autoConfigureButton()->text(), QStringLiteral("Auto Configure"));
        QVERIFY(page.autoConfigureButton()->isEnabled());
        QVERIFY2(!page.showRestartAlert() && !page.restartAlert(), "no restart for a file not written");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("the person's own text"));
        // The cursor client, written in the same pass, still counts.
        QCOMPARE(page.configuredClients(), std::set<MCPClient>{MCPClient::cursor});
        QVERIFY(ClientConfiguration::holdsBridgeEntry(fixture.home(".cursor/mcp.json")));
        // The blocking file or the original configuration stays byte for byte as it was.
        if (!claudeFolder.isEmpty()) QCOMPARE(QString::fromStdString(readAll(folder)), claudeFolder);
        else QCOMPARE(QString::fromStdString(readAll(file)), claudeFile);

        // The expected line joins the fixed words, the full file path and why; the notice adds the
        // manual-add hint on a second line, and the log holds the first line exactly once under
        // MCPConfigPage.
        const QString line = QStringLiteral("Claude Desktop is not configured: its configuration file ") +
                             QString::fromStdString(file) + " " + why + ", so Brimlet left it as it was.";
        QVERIFY(page.setupNotice()->isVisible());
        QCOMPARE(page.setupNotice()->text(), line + "\nUse Manual Add to set it up by hand.");
        QCOMPARE(testing::TestLogging::sink().texts("MCPConfigPage"), std::vector<std::string>{line.toStdString()});
        // Every label in every top-level window, not only those on the page, is checked for
        // Complete.
        for (QWidget* window : QApplication::topLevelWidgets())
            for (QLabel* label : window->findChildren<QLabel*>())
                QVERIFY2(!label->text().contains("Complete"), qPrintable(label->text()));
    }

    // Clicking the only card deselects it and disables auto configure; clicking again selects it
    // and enables the button.
    void deselectingEveryCardDisablesAutoConfigure() {
        testing::OnboardingFixture fixture;
        fixture.installRuntime();
        fixture.installClient("cursor", "Cursor");
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();
        auto* card = page.findChild<MCPClientCard*>("clientCard:Cursor");
        QTest::mouseClick(card, Qt::LeftButton);
        QVERIFY(!card->isSelected());
        QVERIFY(!page.autoConfigureButton()->isEnabled());
        QTest::mouseClick(card, Qt::LeftButton);
        QVERIFY(page.autoConfigureButton()->isEnabled());
    }

    void aMissingRuntimeWithAConfiguredServerOpensTheInstallerWhichReportsAFailurePlainly() {
        testing::OnboardingFixture fixture;
        // A release server is configured, but its address is not a web address.
        setenv("BRIMLET_RUNTIME_URL", "not a web address", 1);
        setenv("BRIMLET_RUNTIME_SHA256", "0000000000000000000000000000000000000000000000000000000000000000", 1);
        // The .brimlet folder exists but holds no bin/bun, so the runtime counts as missing.
        std::filesystem::create_directories(fixture.home(".brimlet"));  // a folder without the executable
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();
        // Right after showing, no installer is asked for; it comes only after the page's delay,
        // within the 3 s allowed.
        QVERIFY(!page.showBunInstaller());
        QTRY_VERIFY_WITH_TIMEOUT(page.bunInstaller() != nullptr, 3000);
        BunInstallerView* sheet = page.bunInstaller();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->downloadError().has_value(), 5000);
        QCOMPARE(*sheet->downloadError(),
                 QStringLiteral("The bridge runtime has no valid download address, so it cannot be downloaded."));
        QVERIFY(!sheet->isDownloading());
        // The status line keeps its downloading text; the failure shows only through downloadError
        // and the Retry button.
        QCOMPARE(sheet->statusMessage(), QStringLiteral("Downloading MCP dependencies..."));
        QVERIFY(sheet->findChild<StyledButton*>("retryButton")->isVisible());
        sheet->findChild<StyledButton*>("retryButton")->click();
        QVERIFY2(!sheet->downloadError().has_value(), "Retry clears the failure at once");
        QTRY_VERIFY_WITH_TIMEOUT(sheet->downloadError().has_value(), 5000);
        // Cancel closes the installer, and no runtime path appears.
        sheet->findChild<StyledButton*>("cancelButton")->click();
        QVERIFY(!page.showBunInstaller());
        QVERIFY(!page.bunPath().has_value());
    }

    // The first row expects the notice for the npx route; the second, with no npx, the instruction
    // naming what to install.
    void withoutAReleaseServerThePageOffersNodeOrSaysWhatToInstall_data() {
        QTest::addColumn<bool>("npxOnPath");
        QTest::addColumn<QString>("notice");
        QTest::newRow("npx on PATH") << true
                                     << QStringLiteral("The bridge runtime is not installed, so clients will run the "
                                                       "mcp-remote bridge with Node.js (npx).");
        QTest::newRow("no Node.js") << false
                                    << QStringLiteral("MCP clients need Node.js to reach Brimlet. Install Node.js and "
                                                      "npm (on Debian: sudo apt install nodejs npm), then open this "
                                                      "again.");
    }

    // The stock build names no release server: no download starts, nothing
    // shows a raw error, and no entry names the missing runtime.
    void withoutAReleaseServerThePageOffersNodeOrSaysWhatToInstall() {
        QFETCH(bool, npxOnPath);
        QFETCH(QString, notice);
        testing::OnboardingFixture fixture;
        // PATH becomes one private folder, holding npx or not; the returned path is what the
        // written entry's command must be.
        const std::string npx = fixture.searchPathWithNpx(npxOnPath);
        fixture.installClient("cursor", "Cursor");
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();
        // A download would start when the page's delay runs out: a timer of the
        // same delay started after it runs out after it, however busy the machine.
        bool delayPassed = false;
        QTimer::singleShot(MCPConfigPage::installerDelayMilliseconds, &page, [&delayPassed] { delayPassed = true; });
        // The 10 s only caps the wait; the flag turns after the page's own delay.
        QTRY_VERIFY_WITH_TIMEOUT(delayPassed, 10000);
        QVERIFY2(!page.bunInstaller() && !page.showBunInstaller(), "no download is started");
        for (QWidget* window : QApplication::topLevelWidgets())
            for (QLabel* label : window->findChildren<QLabel*>()) {
                QVERIFY2(!label->text().contains("Invalid URL"), qPrintable(label->text()));
                QVERIFY2(!label->text().contains("Download Failed"), qPrintable(label->text()));
            }
        QVERIFY(page.bridgeNotice()->isVisible());
        QCOMPARE(page.bridgeNotice()->text(), notice);
        // Auto configure is offered only when a program for the entry exists, here npx.
        QCOMPARE(page.autoConfigureButton()->isEnabled(), npxOnPath);

        const std::string cursorFile = fixture.home(".cursor/mcp.json");
        page.configureCursor();
        if (!npxOnPath) {
            QVERIFY2(!std::filesystem::exists(cursorFile), "no entry whose program is missing");
            QVERIFY(page.configuredClients().empty());
            return;
        }
        // The entry goes under mcpServers as Brimlet, running npx with -y mcp-remote, the address
        // with the default port 8086 and an http-first transport.
        const auto entry = nlohmann::json::parse(readAll(cursorFile))["mcpServers"]["Brimlet"];
        QCOMPARE(entry["command"].get<std::string>(), npx);
        QCOMPARE(entry["args"].get<std::vector<std::string>>(),
                 (std::vector<std::string>{"-y", "mcp-remote", "http://localhost:8086/mcp", "--transport", "http-first"}));
        QCOMPARE(page.configuredClients(), std::set<MCPClient>{MCPClient::cursor});
        // Re-reading on appear still counts the npx entry as configured.
        page.handlePageAppear();
        QCOMPARE(page.configuredClients(), std::set<MCPClient>{MCPClient::cursor});
    }

    // With bun installed and npx on PATH, the installed runtime wins: no notice, and the command
    // is the bun path.
    void anInstalledRuntimeNeedsNoNotice() {
        testing::OnboardingFixture fixture;
        fixture.searchPathWithNpx(true);
        fixture.installRuntime();
        fixture.installClient("cursor", "Cursor");
        MCPConfigPage page({}, {}, [&] { return fixture.port; });
        page.show();
        QVERIFY(!page.bridgeNotice()->isVisible());
        page.configureCursor();
        const auto entry = nlohmann::json::parse(readAll(fixture.home(".cursor/mcp.json")))["mcpServers"]["Brimlet"];
        QCOMPARE(entry["command"].get<std::string>(), fixture.home(".brimlet/bin/bun"));
    }

    // percentageText takes a fraction from 0 to 1 and drops any fraction of a percent: 0.999 gives
    // 99%, not a rounded 100%.
    void percentageIsTruncated() {
        QCOMPARE(BunInstallerView::percentageText(0), QStringLiteral("0%"));
        QCOMPARE(BunInstallerView::percentageText(0.999), QStringLiteral("99%"));
        QCOMPARE(BunInstallerView::percentageText(1.0), QStringLiteral("100%"));
    }
};

// A QApplication rather than a QCoreApplication is needed for widgets and the clipboard;
// TestLogging is installed before any test so the sink sees every log line, and argc and argv pass
// QTest's own options through.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    brimlet::testing::TestLogging::install();
    OnboardingViewTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "OnboardingViewTests.moc"
