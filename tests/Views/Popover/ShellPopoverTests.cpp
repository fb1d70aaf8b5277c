/*
 * Qt Test suite for the status-bar popover shell: the content view's panels, the quit
 * confirmation, the launch-at-login switch, the permission rows and alerts, the update-check row,
 * the consent dialog and the anchored popover. Each slot builds its own objects on the stack over
 * one shared ShellTestEnvironment, which supplies the home folder for scratch files, the content
 * and options wiring, and a log capture that tests clear and search. Permission tests give an
 * AuthorizationStore a permissions.json path under that home. Before the store goes out of scope
 * they wait on BackgroundWork::shared(), because answers are worked out off the main thread and
 * posted back to the event loop. main creates the QApplication and the environment before running
 * the slots.
 */
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <nlohmann/json.hpp>

#include "App/BrimletApp.h"
#include "App/OnboardingWindowController.h"
#include "App/StatusBarController.h"
#include "App/Updater.h"
#include "App/UpdaterService.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Desktop/AnchoredPopover.h"
#include "Platform/Desktop/ConsentDialogPrompter.h"
#include "Platform/Desktop/RecentUserInput.h"
#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/ServiceManagement/LoginItemService.h"
#include "Views/Controls/MiniSwitch.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Models/AuthorizationModel.h"
#include "Views/Models/PermissionRows.h"
#include "Views/Popover/AuthorizationView.h"
#include "Views/Popover/BarIconButton.h"
#include "Views/Popover/CheckForUpdatesView.h"
#include "Views/Popover/ContentView.h"
#include "Views/Popover/MoreOptionsView.h"
#include "Views/Popover/QuitButtonView.h"
#include "Views/Style/SolidButtonConfiguration.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Windows/ConsentDialogView.h"
#include "support/ShellTestEnvironment.h"

using namespace brimlet;
using Tint = PermissionRows::Tint;

// Each private slot is one test case run by QTest::qExec; the class keeps only a reference to the
// environment, so the environment must outlive it, as it does in main.
class ShellPopoverTests : public QObject {
    Q_OBJECT

public:
    explicit ShellPopoverTests(testing::ShellTestEnvironment& environment) : environment_(environment) {}

private slots:
    // Slots run in declaration order, but none relies on another: each uses its own scratch folder
    // or fresh objects.
    void headerReadsNameVersionAndBuild();
    void panelsSwitchBetweenMainOptionsAndDetails();
    void quitAsksFirstAndQuitsOnlyAfterQuit();
    void launchAtLoginWritesAndRemovesTheAutostartEntry();
    void launchAtLoginShowsTheEntrysRealPresenceWhenShown();
    void launchAtLoginFailureIsLoggedAndTheSwitchStays();
    void buttonVariantFollowsCalendarsAndReminders();
    void statusPopoverRowsReportEachPermission();
    void requestPopoverRowsMarkRequiredAndOptional();
    void refusedRequestsAlertWithTheLastMessage();
    void oneClicksAlertNamesEachRefusalAndADeclineReportsNothing();
    void aRefusedRowInTheStatusPopoverAsksAgain();
    void readingsFollowThePermissionsFile();
    void checkForUpdatesRowFollowsTheUpdater();
    void consentDialogAnswersOnceAndKeepsTheAskingPopover();
    void aShownPopoverKeepsItsWindowWhileItsContentIsReplaced();
    void welcomeScreenRowOpensTheOnboardingWindow();

private:
    // Joins home and name with a slash and creates nothing, so name may hold subfolders such as
    // "login-a/defaults.json"; the one test that needs a folder before use creates it itself.
    std::string scratch(const std::string& name) const { return environment_.home() + "/" + name; }

    // Not owned: main's environment outlives this object.
    testing::ShellTestEnvironment& environment_;
};

void ShellPopoverTests::headerReadsNameVersionAndBuild() {
    ContentView view(environment_.content());
    // The static text and the built button's text are both checked against the same string, so the
    // button must show that text unchanged.
    QCOMPARE(ContentView::versionButtonText(), QStringLiteral("Brimlet v1.0(1)"));
    QCOMPARE(view.versionButton()->text(), QStringLiteral("Brimlet v1.0(1)"));
    // The popover content has a fixed width of 320, the same width the authorization popover's
    // content is checked against further down.
    QCOMPARE(view.width(), 320);
}

void ShellPopoverTests::panelsSwitchBetweenMainOptionsAndDetails() {
    ContentView view(environment_.content());
    // Animation is off so that each click switches panel and visibility before the next check
    // runs, with no waiting.
    view.setAnimated(false);
    view.show();
    QCOMPARE(view.currentPanel(), ContentView::Panel::main);
    QVERIFY(view.mainPanel()->isVisible());

    view.optionsButton()->click();
    QCOMPARE(view.currentPanel(), ContentView::Panel::options);
    // The options button turns 90 degrees while the options panel is open and goes back to 0 on
    // return.
    QCOMPARE(view.optionsButton()->rotation(), 90.0);
    QVERIFY(view.optionsPanel()->isVisible());
    QVERIFY(!view.mainPanel()->isVisible());

    view.backButton()->click();
    QCOMPARE(view.currentPanel(), ContentView::Panel::main);
    QCOMPARE(view.optionsButton()->rotation(), 0.0);

    // The details panel is reached through a setter, not a button, and is left the same way.
    view.setShowMCPDetails(true);
    QCOMPARE(view.currentPanel(), ContentView::Panel::details);
    // QPointer turns null instead of dangling if the first details panel is deleted, so the
    // comparison below stays valid either way.
    QPointer<QWidget> firstDetails = view.detailsPanel();
    QVERIFY(firstDetails && firstDetails->isVisible());
    // The root view takes the details page's whole height (360), so its last card is not cut off.
    QCOMPARE(view.height(), 360);
    QCOMPARE(view.sizeHint().height(), 360);
    QCOMPARE(firstDetails->geometry(), QRect(0, 0, 320, 360));
    view.setShowMCPDetails(false);
    QCOMPARE(view.currentPanel(), ContentView::Panel::main);
    view.setShowMCPDetails(true);
    QVERIFY(view.detailsPanel() != nullptr);
    QVERIFY(view.detailsPanel() != firstDetails.data());  // made anew each time
}

void ShellPopoverTests::quitAsksFirstAndQuitsOnlyAfterQuit() {
    QuitButtonView quit;
    int terminations = 0;
    // The terminator is given a counter instead of the real exit, so the test process survives the
    // confirmed Quit and can count how often it fires.
    quit.setTerminator([&] { ++terminations; });
    quit.show();

    quit.button()->click();
    // oneTap holds while the confirmation is up and is cleared by Not Now, by closing it and by
    // Quit alike.
    QVERIFY(quit.oneTap());
    QVERIFY(quit.confirmation()->isShown());
    QCOMPARE(quit.notNowButton()->text(), QStringLiteral("Not Now"));
    QCOMPARE(quit.quitButton()->text(), QStringLiteral("Quit"));

    quit.notNowButton()->click();
    QVERIFY(!quit.oneTap());
    QVERIFY(!quit.confirmation()->isShown());
    // Pending events run first, so a termination posted by Not Now would have been counted before
    // the check for zero.
    QCoreApplication::processEvents();
    QCOMPARE(terminations, 0);

    quit.button()->click();
    QVERIFY(quit.confirmation()->isShown());
    quit.confirmation()->close();  // a click outside
    QVERIFY(!quit.oneTap());

    quit.button()->click();
    quit.quitButton()->click();
    QVERIFY(!quit.oneTap());
    QVERIFY(!quit.confirmation()->isShown());
    QCOMPARE(terminations, 0);  // 0.1 s later, not at once
    // QTRY polls with the event loop running for up to 5000 ms, letting the delayed terminator
    // fire; the count must then be exactly 1.
    QTRY_COMPARE_WITH_TIMEOUT(terminations, 1, 5000);
}

void ShellPopoverTests::launchAtLoginWritesAndRemovesTheAutostartEntry() {
    UserDefaults defaults(scratch("login-a/defaults.json"));
    // Each test uses its own scratch folder, so an entry left by another test cannot change this
    // one's starting state.
    LoginItemService entry(scratch("login-a/autostart/app.zub.brimlet.desktop"), "/usr/bin/brimlet");
    // An empty feed gives an updater with no feed; it is here only because the options wiring
    // takes one.
    Updater updater("");
    MoreOptionsView options(testing::ShellTestEnvironment::options(defaults, entry, updater));
    options.setAnimated(false);
    options.show();
    // With a fresh defaults file and no entry, the switch starts off.
    QVERIFY(!options.launchAtLoginSwitch()->isChecked());

    // The first click must set the stored flag, write the entry and log; the second must clear the
    // flag, delete the entry file and log again.
    options.launchAtLoginSwitch()->click();
    QVERIFY(defaults.boolForKey("BrimletLaunchAtLogin"));
    QVERIFY(entry.isRegistered());
    QVERIFY(environment_.logs().contains("Enabled launch at login"));

    options.launchAtLoginSwitch()->click();
    QVERIFY(!defaults.boolForKey("BrimletLaunchAtLogin"));
    QVERIFY(!std::filesystem::exists(entry.entryPath()));
    QVERIFY(environment_.logs().contains("Disabled launch at login"));
}

void ShellPopoverTests::launchAtLoginShowsTheEntrysRealPresenceWhenShown() {
    struct Case { bool stored; bool entryExists; };
    // All four pairs of stored flag and existing entry. For {true, false} the switch must show off
    // and the stored flag is rewritten to false: the entry, not the flag, decides.
    const Case cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    int index = 0;
    for (const auto& c : cases) {
        // index gives each case its own folder, login-b0 to login-b3, so an entry registered in
        // one case is not seen by the next.
        const std::string folder = scratch("login-b" + std::to_string(index++));
        UserDefaults defaults(folder + "/defaults.json");
        defaults.set("BrimletLaunchAtLogin", c.stored);
        LoginItemService entry(folder + "/autostart/app.zub.brimlet.desktop", "/usr/bin/brimlet");
        // The entry is registered before the view exists, so showing finds it already present.
        if (c.entryExists) entry.registerService();
        Updater updater("");
        MoreOptionsView options(testing::ShellTestEnvironment::options(defaults, entry, updater));
        options.setAnimated(false);
        // Logs are cleared just before show so the checks below see only what showing did.
        environment_.logs().clear();
        options.show();
        QCOMPARE(options.launchAtLoginSwitch()->isChecked(), c.entryExists);
        // Showing also rewrites the stored flag to match the entry's presence.
        QCOMPARE(defaults.boolForKey("BrimletLaunchAtLogin"), c.entryExists);
        QCOMPARE(entry.isRegistered(), c.entryExists);  // showing never registers or unregisters
        QVERIFY(!environment_.logs().contains("Enabled launch at login"));
        QVERIFY(!environment_.logs().contains("Disabled launch at login"));
    }
}

void ShellPopoverTests::launchAtLoginFailureIsLoggedAndTheSwitchStays() {
    const std::string folder = scratch("login-c");
    std::filesystem::create_directories(folder);
    // A regular file named autostart stands where the autostart folder must go, so writing the
    // entry under it fails.
    std::ofstream(folder + "/autostart") << "a file where the folder should be";
    UserDefaults defaults(folder + "/defaults.json");
    LoginItemService entry(folder + "/autostart/app.zub.brimlet.desktop", "/usr/bin/brimlet");
    Updater updater("");
    MoreOptionsView options(testing::ShellTestEnvironment::options(defaults, entry, updater));
    options.setAnimated(false);
    options.show();
    // Cleared after show, so the prefix check below can only match the click's failure.
    environment_.logs().clear();
    options.launchAtLoginSwitch()->click();
    // After the failure the switch and the stored flag both stay on; only the log records it,
    // matched by prefix so any detail after it is ignored.
    QVERIFY(options.launchAtLoginSwitch()->isChecked());
    QVERIFY(defaults.boolForKey("BrimletLaunchAtLogin"));
    QVERIFY(environment_.logs().containsPrefix("Failed to configure launch at login: Cannot write the autostart entry"));
}

void ShellPopoverTests::buttonVariantFollowsCalendarsAndReminders() {
    struct Case { PermissionFlags flags; bool status; const char* symbol; const char* trailing; };
    // Only reminders and calendars decide the variant: the third case grants every other
    // permission but not reminders, and still gets Request.
    const Case cases[] = {
        {{.reminderAuthorized = true, .calendarAuthorized = true}, true, "lock.open", "Granted"},
        {{.reminderAuthorized = true, .calendarAuthorized = false}, false, "lock", "Request"},
        {{.reminderAuthorized = false, .calendarAuthorized = true, .locationAuthorized = true, .musicAuthorized = true,
          .fullDiskAccessGranted = true},
         false, "lock", "Request"},
    };
    for (const auto& c : cases) {
        auto label = PermissionRows::buttonLabel(c.flags);
        QCOMPARE(label.statusVariant, c.status);
        QCOMPARE(label.leadingSymbol, std::string(c.symbol));
        // The title is "Authorization" in every variant; only the symbol and trailing text change.
        QCOMPARE(label.title, std::string("Authorization"));
        QCOMPARE(label.trailingText, std::string(c.trailing));
    }
}

void ShellPopoverTests::statusPopoverRowsReportEachPermission() {
    // Designated initializers leave every flag not named at its default value, so here only the
    // two required permissions are granted.
    const PermissionFlags onlyRequired{.reminderAuthorized = true, .calendarAuthorized = true};
    const auto rows = PermissionRows::statusRows(onlyRequired);
    struct Expected { const char* title; const char* status; const char* symbol; Tint tint; };
    // The table fixes both order and count: rows come back in this order, two required then three
    // optional.
    const Expected expected[] = {
        {"Reminders", "Granted", "checkmark.shield.fill", Tint::primary},
        {"Calendar", "Granted", "checkmark.shield.fill", Tint::primary},
        {"Apple Music", "When Needed", "info.circle.fill", Tint::secondary},
        {"Location", "When Needed", "info.circle.fill", Tint::secondary},
        {"Full Disk Access", "Optional", "info.circle.fill", Tint::secondary},
    };
    QCOMPARE(rows.size(), size_t(5));
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].title, std::string(expected[i].title));
        QCOMPARE(rows[i].statusText, std::string(expected[i].status));
        QCOMPARE(rows[i].statusSymbol, std::string(expected[i].symbol));
        QCOMPARE(rows[i].statusTint, expected[i].tint);
    }
    // The Full Disk Access row, index 4, links to its settings panel only while access is not
    // granted, as the last checks show.
    QVERIFY(rows[4].opensFullDiskAccessPanel);
    // With no stored refusal, no row offers to ask again.
    for (const auto& row : rows) QVERIFY(!row.asksAgain);
    // A stored refusal reads as refused, with a way to ask again.
    auto refused = onlyRequired;
    refused.musicRefused = refused.locationRefused = true;
    const auto refusedRows = PermissionRows::statusRows(refused);
    // Row index to the service its ask-again action targets: row 2 asks for the media library, row
    // 3 for location.
    const std::pair<size_t, AuthorizationService> asked[] = {{2, AuthorizationService::mediaLibrary},
                                                              {3, AuthorizationService::location}};
    for (const auto& [index, service] : asked) {
        QCOMPARE(refusedRows[index].statusText, std::string("Not Granted"));
        QCOMPARE(refusedRows[index].statusSymbol, std::string("xmark.shield.fill"));
        QVERIFY(refusedRows[index].asksAgain == std::optional(service));
    }
    refused.musicAuthorized = true;  // granted since: no refusal shows
    QCOMPARE(PermissionRows::statusRows(refused)[2].statusText, std::string("Granted"));
    QVERIFY(!PermissionRows::statusRows(refused)[2].asksAgain);
    // Granting disk access turns its row to Granted and drops the panel link.
    auto granted = onlyRequired;
    granted.fullDiskAccessGranted = true;
    QCOMPARE(PermissionRows::statusRows(granted)[4].statusText, std::string("Granted"));
    QVERIFY(!PermissionRows::statusRows(granted)[4].opensFullDiskAccessPanel);
}

void ShellPopoverTests::requestPopoverRowsMarkRequiredAndOptional() {
    // Reminders and music granted; calendars, a required permission, is not, so its row must read
    // Required in orange.
    const PermissionFlags flags{.reminderAuthorized = true, .musicAuthorized = true};
    const auto rows = PermissionRows::requestRows(flags);
    QCOMPARE(rows.size(), size_t(5));
    struct Expected {
        const char* title; std::optional<std::string> subtitle; const char* status; Tint statusTint;
        const char* symbol; Tint rowTint;
    };
    // Granted rows use the shield check; missing required ones get an orange row and the
    // exclamation shield; optional ones read Optional, and Full Disk Access is tinted blue while
    // it is still a button.
    const Expected expected[] = {
        {"Reminders", std::nullopt, "Granted", Tint::secondary, "checkmark.shield.fill", Tint::primary},
        {"Calendar", std::nullopt, "Required", Tint::secondary, "exclamationmark.shield.fill", Tint::orange},
        {"Apple Music", std::nullopt, "Granted", Tint::primary, "checkmark.shield.fill", Tint::primary},
        {"Location", "Requested when needed", "Optional", Tint::secondary, "info.circle.fill", Tint::secondary},
        {"Full Disk Access", "Tap to configure", "Optional", Tint::secondary, "info.circle.fill", Tint::blue},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].title, std::string(expected[i].title));
        QCOMPARE(rows[i].subtitle, expected[i].subtitle);
        QCOMPARE(rows[i].statusText, std::string(expected[i].status));
        QCOMPARE(rows[i].statusTextTint, expected[i].statusTint);
        QCOMPARE(rows[i].statusSymbol, std::string(expected[i].symbol));
        QCOMPARE(rows[i].rowTint, expected[i].rowTint);
    }
    QVERIFY(rows[4].isFullDiskAccessButton);
    // With nothing granted the music row's subtitle becomes "Requested on first use", where
    // granted music has none.
    QCOMPARE(PermissionRows::requestRows({})[2].subtitle, std::optional<std::string>("Requested on first use"));
    // Once disk access is granted its row stops being a button and loses its subtitle.
    const auto grantedDisk = PermissionRows::requestRows({.fullDiskAccessGranted = true})[4];
    QVERIFY(!grantedDisk.isFullDiskAccessButton);
    QCOMPARE(grantedDisk.statusText, std::string("Granted"));
    QCOMPARE(grantedDisk.subtitle, std::nullopt);
    // A stored refusal of an optional permission says so and that Request asks again.
    const auto refused = PermissionRows::requestRows({.musicRefused = true, .locationRefused = true});
    for (size_t index : {size_t(2), size_t(3)}) {
        QCOMPARE(refused[index].subtitle, std::optional<std::string>("Not allowed: Request asks again"));
        QCOMPARE(refused[index].statusText, std::string("Not Granted"));
        QCOMPARE(refused[index].statusSymbol, std::string("xmark.shield.fill"));
    }
}

void ShellPopoverTests::refusedRequestsAlertWithTheLastMessage() {
    AuthorizationStore store(scratch("requests/permissions.json"));
    // Each model takes the store and a privacy.db path in the same scratch folder.
    AuthorizationModel model(store, scratch("requests/privacy.db"));
    // The spy counts alertRequested emissions, one per refusal reported here.
    QSignalSpy alerts(&model, &AuthorizationModel::alertRequested);

    // A refusal without an error message falls back to a per-service text; one with a message
    // shows that message unchanged; each refusal replaces alertMessage, so only the last is kept.
    model.eventKitRequestCompleted(AuthorizationService::reminders, false, std::nullopt);
    QCOMPARE(model.alertMessage(), std::string("Failed to get reminder access"));
    model.eventKitRequestCompleted(AuthorizationService::calendars, false, std::string("The user said no."));
    QCOMPARE(model.alertMessage(), std::string("The user said no."));
    model.musicRequestCompleted(false);
    QCOMPARE(model.alertMessage(), std::string("Music access was not granted. Some music features may not work."));
    QVERIFY(model.showAlert());
    // Three refusals give three emissions; dismissing then hides the alert.
    QCOMPARE(alerts.size(), 3);
    model.dismissAlert();
    QVERIFY(!model.showAlert());

    // The store is written before the grant is reported, so rereading the store finds calendars at
    // full access.
    store.setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
    model.eventKitRequestCompleted(AuthorizationService::calendars, true, std::nullopt);
    QVERIFY(!model.showAlert());
    QVERIFY(model.flags().calendarAuthorized);  // a granted answer reads every permission again
    model.musicRequestCompleted(true);
    QVERIFY(model.flags().musicAuthorized);

    // Without a display nobody can be asked: the popover opens at once, and
    // nobody having answered, no refusal is reported; a stored refusal is.
    store.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::denied);
    // A second model over the same store, now with the media library stored as denied.
    AuthorizationModel asking(store, scratch("requests/privacy.db"));
    QSignalSpy askingAlerts(&asking, &AuthorizationModel::alertRequested);
    asking.requestAuthorizations();
    QVERIFY(asking.showAuthorization());
    // finish waits up to 30 s for background work and returns false on timeout, failing the test.
    QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30)));
    QCoreApplication::processEvents();  // the three answers, posted by now
    QCOMPARE(askingAlerts.size(), 1);  // music; reminders unanswered, calendars granted
    QCOMPARE(asking.alertMessage(), std::string("Music access was not granted. Some music features may not work."));
    // The granted calendars request may still be reading the store, which
    // this test owns: it must end before the store does.
    QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30)));
}

// Every refusal of one click is named, in one alert once the last question
// is over; a question declined this time (Escape), even about an entry
// refused before, reports nothing.
void ShellPopoverTests::oneClicksAlertNamesEachRefusalAndADeclineReportsNothing() {
    AuthorizationStore store(scratch("click/permissions.json"));
    // The prompter runs in background work, so this mutex guards asked and reply, which the test
    // thread also reads and changes.
    std::mutex lock;
    std::vector<AuthorizationService> asked;
    // Starts as denied, a refusal; set to nullopt later to stand for a declined question.
    std::optional<AuthorizationStatus> reply = AuthorizationStatus::denied;
    // Records each service asked and returns the current reply.
    store.setConsentPrompter([&](AuthorizationService service, AuthorizationStore::Asker) {
        std::lock_guard held(lock);
        asked.push_back(service);
        return reply;
    });
    // Location is stored refused beforehand, to show that a prior refusal is still asked again.
    store.setStatus(AuthorizationService::location, AuthorizationStatus::denied);
    // The guard drains background work on any exit, a failed check included, and as it is declared
    // after them it runs before reply, asked, lock and the store, which the prompter uses, are
    // destroyed.
    const auto ending = qScopeGuard([] { QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30))); });
    AuthorizationModel model(store, scratch("click/privacy.db"));
    QSignalSpy alerts(&model, &AuthorizationModel::alertRequested);
    model.requestAuthorizations();
    // Waits up to 30 s for the first alert; the drain and event processing after it let a second
    // alert, if one came, be counted.
    QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 1, 30000);
    QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30)));
    QCoreApplication::processEvents();
    QCOMPARE(alerts.size(), 1);  // one alert, after the last answer
    // The lines are sorted so the comparison does not depend on the order the answers arrived.
    QStringList lines = QString::fromStdString(model.alertMessage()).split(QLatin1Char('\n'));
    lines.sort();
    QCOMPARE(lines, QStringList({QStringLiteral("Failed to get calendar access"),
                                 QStringLiteral("Failed to get location access"),
                                 QStringLiteral("Failed to get reminder access"),
                                 QStringLiteral("Music access was not granted. Some music features may not work.")}));
    {
        std::lock_guard held(lock);
        QCOMPARE(asked.size(), size_t(4));  // the refused location among them
        QVERIFY(std::count(asked.begin(), asked.end(), AuthorizationService::location) == 1);
        asked.clear();
        // From here each question is declined rather than refused.
        reply = std::nullopt;
    }
    // Both optional refusals are stored as flags after the first round.
    QVERIFY(model.flags().musicRefused && model.flags().locationRefused);
    model.dismissAlert();

    // The same four asked again, each declined this time: every refusal stays, nothing is reported.
    model.requestAuthorizations();
    QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30)));
    QCoreApplication::processEvents();
    {
        std::lock_guard held(lock);
        QCOMPARE(asked.size(), size_t(4));
    }
    // Still one emission: declining raised no new alert.
    QCOMPARE(alerts.size(), 1);
    QVERIFY(!model.showAlert());
    // A decline leaves the stored refusal in place.
    QVERIFY(store.status(AuthorizationService::reminders) == AuthorizationStatus::denied);
}

// With calendars and reminders granted the popover only reports; a refused
// optional permission's row still asks again, by the user's click.
void ShellPopoverTests::aRefusedRowInTheStatusPopoverAsksAgain() {
    AuthorizationStore store(scratch("status-rows/permissions.json"));
    store.setStatus(AuthorizationService::reminders, AuthorizationStatus::fullAccess);
    store.setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
    store.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::denied);
    // The promise hands the asked service to the test thread, as the prompter may run on another.
    std::promise<AuthorizationService> asked;
    store.setConsentPrompter([&](AuthorizationService service, AuthorizationStore::Asker) -> std::optional<AuthorizationStatus> {
        asked.set_value(service);
        return AuthorizationStatus::authorized;
    });
    // Drains background work before the store and the promise, declared before it, are destroyed.
    const auto ending = qScopeGuard([] { QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30))); });
    AuthorizationView view(store, scratch("status-rows/privacy.db"));
    view.show();
    // With both required permissions granted the button shows the status variant.
    QCOMPARE(PermissionRows::buttonLabel(view.model().flags()).trailingText, std::string("Granted"));
    // The content is built on demand and owned here; it is rebuilt after the grant to check the
    // row is gone.
    std::unique_ptr<QWidget> content(view.makePopoverContent());
    QVERIFY(!content->findChild<QWidget*>(QStringLiteral("refusedRow:Location")));  // never asked: no refusal
    auto* row = content->findChild<QWidget*>(QStringLiteral("refusedRow:Apple Music"));
    QVERIFY(row);
    // The ask-again button is looked up by object name inside the refused row.
    auto* request = row->findChild<StyledButton*>(QStringLiteral("askAgainButton"));
    QVERIFY(request);
    QCOMPARE(request->text(), QStringLiteral("Request"));
    request->click();
    // The future is taken after the click; the promise keeps the value until it is read.
    auto answer = asked.get_future();
    // A zero wait never blocks, so QTRY keeps running the event loop between polls for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 30000);
    QVERIFY(answer.get() == AuthorizationService::mediaLibrary);
    // The grant reaches the model's flags asynchronously, and no alert follows.
    QTRY_VERIFY_WITH_TIMEOUT(view.model().flags().musicAuthorized, 30000);
    QVERIFY(!view.model().showAlert());
    std::unique_ptr<QWidget> after(view.makePopoverContent());
    QVERIFY(!after->findChild<QWidget*>(QStringLiteral("refusedRow:Apple Music")));
}

void ShellPopoverTests::readingsFollowThePermissionsFile() {
    AuthorizationStore store(scratch("readings/permissions.json"));
    AuthorizationView view(store, scratch("readings/privacy.db"));
    view.show();
    // A fresh store has nothing granted.
    QVERIFY(!view.model().flags().fullyGranted());
    // While shown, the view rereads permissions on a 2000 ms timer.
    QVERIFY(view.refreshTimer().isActive());
    QCOMPARE(view.refreshTimer().interval(), 2000);

    store.setStatus(AuthorizationService::reminders, AuthorizationStatus::fullAccess);
    // Write-only calendar access does not count as calendar authorized; only full access does, as
    // the next step shows.
    store.setStatus(AuthorizationService::calendars, AuthorizationStatus::writeOnly);
    // checkAuthorizations is called directly so the test need not wait for the timer.
    view.model().checkAuthorizations();
    QVERIFY(view.model().flags().reminderAuthorized);
    QVERIFY(!view.model().flags().calendarAuthorized);

    store.setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
    view.model().checkAuthorizations();
    QVERIFY(view.model().flags().fullyGranted());
    view.button()->click();  // the status variant only opens its popover
    QVERIFY(view.model().showAuthorization());
    QVERIFY(view.popover()->isShown());
    // The popover content has the same fixed width of 320 as the main content view.
    QCOMPARE(view.popover()->contentWidget()->width(), 320);
    // Closing the popover clears showAuthorization.
    view.popover()->close();
    QVERIFY(!view.model().showAuthorization());
    view.hide();
    // Hiding the view stops the refresh timer.
    QVERIFY(!view.refreshTimer().isActive());
}

void ShellPopoverTests::checkForUpdatesRowFollowsTheUpdater() {
    const std::string feed = scratch("feed.json");
    // The feed names version 1.0 build 1, the same as the header's v1.0(1), so the check must
    // report up to date.
    std::ofstream(feed) << R"({"version": "1.0", "build": "1"})";
    Updater updater("file://" + feed);
    updater.setShowsResults(false);
    const auto plain = std::make_shared<SolidButtonStyle>(SolidButtonConfiguration::plain());
    // One plain style object is shared by both rows.
    CheckForUpdatesView row(UpdaterService::checkActions(updater), true, plain);
    QCOMPARE(row.toolTip(), QStringLiteral("Check for available updates"));
    // The row starts disabled and the test expects it enabled within 5 s.
    QVERIFY(!row.isEnabled());
    QVERIFY(row.reasonLabel()->isHidden());  // a feed is configured: no reason to give
    QTRY_VERIFY_WITH_TIMEOUT(row.isEnabled(), 5000);

    // Without a feed the row stays disabled and says why.
    Updater noFeed("");
    CheckForUpdatesView unconfigured(UpdaterService::checkActions(noFeed), true, plain);
    QVERIFY(!unconfigured.isEnabled());
    QVERIFY(!unconfigured.reasonLabel()->isHidden());
    QCOMPARE(unconfigured.reasonLabel()->text(), QStringLiteral("No update feed configured"));
    QCOMPARE(unconfigured.toolTip(), QStringLiteral("Check for available updates"));
    // The spy is attached before the click so the finish signal cannot be missed.
    QSignalSpy finished(&updater, &Updater::checkFinished);
    row.click();
    // The row is disabled while a check runs and enabled again once it has finished.
    QVERIFY(!row.isEnabled());
    QVERIFY(finished.wait(10000));
    // The first argument of the first emission is an UpdateCheckResult, which main registers as a
    // metatype so the spy can store it.
    QCOMPARE(finished.at(0).at(0).value<UpdateCheckResult>().kind, UpdateCheckResult::Kind::upToDate);
    QVERIFY(row.isEnabled());
}

void ShellPopoverTests::consentDialogAnswersOnceAndKeepsTheAskingPopover() {
    using Answer = ConsentDialogView::Answer;
    RecentUserInput::shared();  // sees the user's press in the popover
    struct Case {
        const char* button; AuthorizationService service; Answer expected;
        const char* title; const char* message; const char* allowText;
    };
    // An empty button name means Escape, expected to answer nullopt; every other case clicks a
    // button and expects a status.
    const Case cases[] = {
        {"allowButton", AuthorizationService::calendars, AuthorizationStatus::fullAccess, "Calendar Access",
         "Brimlet would like full access to your calendars, so that AI assistants can read and change your events "
         "through it.",
         "Allow Full Access"},
        {"allowButton", AuthorizationService::location, AuthorizationStatus::authorizedAlways, "Location Access",
         "Brimlet would like to use your location, for nearby places, routes and the weather.", "Allow"},
        {"denyButton", AuthorizationService::reminders, AuthorizationStatus::denied, "Reminders Access",
         "Brimlet would like full access to your reminders, so that AI assistants can read and change them through it.",
         "Allow Full Access"},
        {"", AuthorizationService::mediaLibrary, std::nullopt, "Music Access",  // Escape: declined this time
         "Brimlet would like to access your music library and control playback.", "Allow"},
    };
    for (const auto& c : cases) {
        // The "Required Permissions" popover is open when the question comes: the dialog stacks above it.
        AnchoredPopover asking;
        asking.setContentWidget(new QLabel(QStringLiteral("Required Permissions")));
        asking.showRelativeTo(QRect(100, 100, 20, 20));
        // The asking popover must be the active popup before the dialog opens above it.
        QCOMPARE(QApplication::activePopupWidget(), &asking);
        QTest::mouseClick(&asking, Qt::LeftButton);  // the user's click that asks

        std::vector<Answer> answers;
        // QPointer turns null when the dialog deletes itself after answering, which the wait
        // further down uses.
        QPointer<ConsentDialogView> dialog = new ConsentDialogView(c.service, ConsentDialogView::Asker::user,
                                                                   [&](Answer a) { answers.push_back(a); });
        dialog->present();
        QVERIFY(dialog->opensOverPopover());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->titleLabel()->text(), QString::fromUtf8(c.title));
        QCOMPARE(dialog->messageLabel()->text(), QString::fromUtf8(c.message));
        QCOMPARE(dialog->denyButton()->text(), QStringLiteral("Don't Allow"));
        QCOMPARE(dialog->allowButton()->text(), QString::fromUtf8(c.allowText));
        QTRY_VERIFY(dialog->takesInput());  // after the moment in which it takes no key
        if (QString(c.button).isEmpty()) QTest::keyClick(dialog, Qt::Key_Escape);
        else dialog->findChild<StyledButton*>(c.button)->click();
        // Waits until the dialog has deleted itself.
        QTRY_VERIFY(!dialog);
        QCOMPARE(answers, std::vector<Answer>{c.expected});  // once
        asking.close();  // (that it stays is seen on a real display: the desktop session test)
    }
    // Without a popover open it is a window of its own.
    ConsentDialogView standalone(AuthorizationService::calendars, ConsentDialogView::Asker::tool, [](Answer) {});
    QVERIFY(!standalone.opensOverPopover());
    QCOMPARE(standalone.windowType(), Qt::Window);
}

// The permissions popover is rebuilt in place when a permission changes,
// perhaps while a card over it has just gone: had its window hidden for a
// moment (measured empty), it would lose the keyboard and every popover end.
void ShellPopoverTests::aShownPopoverKeepsItsWindowWhileItsContentIsReplaced() {
    AnchoredPopover popover;
    popover.setContentWidget(new QLabel(QStringLiteral("Calendars")));
    popover.showRelativeTo(QRect(100, 100, 20, 20));
    // The window must be exposed before visibility changes are counted.
    QVERIFY(QTest::qWaitForWindowExposed(&popover));
    int hidden = 0;
    // Counts each time the popover's native window becomes hidden.
    connect(popover.windowHandle(), &QWindow::visibleChanged, this, [&hidden](bool visible) { hidden += !visible; });
    // The content grows, shrinks and grows again, each time replaced in place.
    for (const char* text : {"Calendars\nReminders", "Music", "Calendars\nReminders\nMusic\nLocation"}) {
        auto* content = new QLabel(QString::fromUtf8(text));
        popover.setContentWidget(content);
        QTest::qWait(50);  // the layout's posted request
        QCOMPARE(hidden, 0);
        QVERIFY(content->isVisible());
        // The popover must be at least as tall as the new content's size hint.
        QVERIFY(popover.geometry().height() >= content->sizeHint().height());
    }
    popover.close();
}

void ShellPopoverTests::welcomeScreenRowOpensTheOnboardingWindow() {
    // The application's own popover, wired as at launch.
    BrimletApp::makeShell();
    // The more-options view is reached through the status bar's hosting controller, as wired by
    // makeShell.
    MoreOptionsView& options = *StatusBarController::shared().hostingController()->moreOptionsView();
    QCOMPARE(options.rows().size(), 4);
    auto& onboarding = OnboardingWindowController::shared();
    QVERIFY(options.welcomeScreenButton()->isEnabled());
    options.welcomeScreenButton()->click();
    QVERIFY(onboarding.window() != nullptr);
    QVERIFY(onboarding.isVisible());
    // The onboarding window opens on its first page, and hiding it drops the window.
    QCOMPARE(onboarding.view()->currentPage(), 0);
    onboarding.hideOnboardingWindow();
    QVERIFY(onboarding.window() == nullptr);
}

int main(int argc, char** argv) {
    // The QApplication must exist before any widget is made.
    QApplication application(argc, argv);
    // Registered so QSignalSpy can store UpdateCheckResult arguments of checkFinished.
    qRegisterMetaType<brimlet::UpdateCheckResult>();
    // The environment is created before the tests object, which keeps a reference to it, and
    // outlives it.
    testing::ShellTestEnvironment environment;
    ShellPopoverTests tests(environment);
    return QTest::qExec(&tests, argc, argv);
}

#include "ShellPopoverTests.moc"
