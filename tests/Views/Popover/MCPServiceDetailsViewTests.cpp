/*
 * Checks the service details page and the widgets it opens. Page builds an MCPServiceDetailsView
 * over a test environment's service and feature managers, with a fake service control preset to a
 * chosen state. The slots then flip feature cards, press the header buttons and read back three
 * things: what the feature manager holds and saved, which calls the fake recorded, and which
 * buttons show. The last slots drive CleanFeatureCard and ManualSetupPopover on their own, with no
 * page around them.
 */
#include <QSignalSpy>
#include <QTest>

#include <QClipboard>
#include <QLayout>
#include <QLabel>
#include <QScrollArea>

#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ToggleSwitch.h"
#include "Views/Onboarding/CleanFeatureCard.h"
#include "Views/Onboarding/ManualSetupPopover.h"
#include "Views/Popover/MCPServiceDetailsView.h"
#include "Views/Popover/MCPURLCopyButton.h"
#include "Views/Popover/ToolsDetailsPopover.h"
#include "Views/ViewTestEnvironment.h"

using namespace brimlet;

// Lets ServiceState serve as a QTest data column and be read back with QFETCH in the data-driven
// slots.
Q_DECLARE_METATYPE(brimlet::ServiceState)

namespace {

// Copies the full feature list into a set, so it can be passed to setEnabledFeatures and compared
// with enabledFeatures().
std::set<BrimletFeature> allFeatures() { return {allBrimletFeatures().begin(), allBrimletFeatures().end()}; }

// Members start in declaration order, so environment exists before control takes its main executor
// and before the view takes its managers. They are destroyed in reverse, so the view goes first.
struct Page {
    testing::ViewTestEnvironment environment;
    std::shared_ptr<testing::FakeServiceControl> control =
        std::make_shared<testing::FakeServiceControl>(environment.mainExecutor());
    std::unique_ptr<MCPServiceDetailsView> view;

    // The fake's state is set before the view is built. The view is sized to its page height and
    // shown.
    explicit Page(ServiceState state, std::optional<std::int64_t> port = std::nullopt) : environment(port) {
        control->currentState = std::move(state);
        view = std::make_unique<MCPServiceDetailsView>(environment.serviceManager(), environment.featureManager(), control);
        view->resize(320, MCPServiceDetailsView::pageHeight);
        view->show();
    }

    void flipCard(BrimletFeature feature) {
        // Indexing cards() by the feature's enum value relies on the card at position n being the
        // feature of value n. cardsInCaseOrderWithTheirEnabledFlags checks that order.
        auto* card = view->cards()[static_cast<size_t>(feature)];
        QTest::mouseClick(card->findChild<ToggleSwitch*>("featureSwitch"), Qt::LeftButton);
    }
};

}  // namespace

class MCPServiceDetailsViewTests : public QObject {
    Q_OBJECT

private slots:
    // The enabled set changes after the view is built, so the cards must follow the feature
    // manager rather than a copy taken at construction.
    void cardsInCaseOrderWithTheirEnabledFlags() {
        Page page(ServiceState::stopped());
        page.environment.featureManager().setEnabledFeatures({BrimletFeature::music, BrimletFeature::maps});
        QCOMPARE(page.view->cards().size(), size_t(8));
        for (size_t index = 0; index < 8; ++index) {
            const CleanFeatureCard* card = page.view->cards()[index];
            QCOMPARE(card->feature(), allBrimletFeatures()[index]);
            const bool expected = card->feature() == BrimletFeature::music || card->feature() == BrimletFeature::maps;
            QCOMPARE(card->isFeatureEnabled(), expected);
            QCOMPARE(card->findChild<ToggleSwitch*>("featureSwitch")->isOn(), expected);
        }
        // The fourth card's count text, with "tools" kept plural even for one.
        QCOMPARE(page.view->cards()[3]->findChild<QLabel*>("toolCount")->text(), QStringLiteral("1 tools available"));
    }

    // Only a running service is restarted (stop, then start) when a card is flipped. Every other
    // state records no call.
    void cardSwitchSavesAndRestartsOnlyARunningService_data() {
        QTest::addColumn<ServiceState>("state");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("running: stop then start") << ServiceState::running() << QStringList{"stop", "start"};
        QTest::newRow("stopped: nothing more") << ServiceState::stopped() << QStringList{};
        QTest::newRow("error: nothing more") << ServiceState::error("failed") << QStringList{};
        QTest::newRow("starting: nothing more") << ServiceState::starting() << QStringList{};
    }

    // The saved list ends as reminders and weather after weather goes on and calendar goes off. So
    // the enabled set starts as reminders and calendar.
    void cardSwitchSavesAndRestartsOnlyARunningService() {
        QFETCH(ServiceState, state);
        QFETCH(QStringList, calls);
        Page page(state);
        page.flipCard(BrimletFeature::weather);   // off -> on
        page.flipCard(BrimletFeature::calendar);  // on -> off
        const std::vector<std::string> saved{"reminders", "weather"};
        QTRY_COMPARE(page.environment.savedFeatures(), std::optional(saved));
        QVERIFY(page.environment.featureManager().isEnabled(BrimletFeature::weather));
        // Card 1 is calendar's card, whose switch must now show off.
        QVERIFY(!page.view->cards()[1]->findChild<ToggleSwitch*>("featureSwitch")->isOn());
        QStringList expected;
        // Each flip adds one round of the expected calls. For running this gives stop, start,
        // stop, start, and for the other states an empty list.
        for (int flip = 0; flip < 2; ++flip) expected << calls;
        if (!calls.isEmpty()) {
            // The first restart leaves the fake running, so the second restarts too.
            QTRY_COMPARE(int(page.control->calls.size()), int(expected.size()));
        }
        // Gives queued work one more turn before the comparison, so a stray call in the empty
        // cases is not missed because it was read too early.
        QApplication::processEvents();
        QStringList actual;
        for (const auto& call : page.control->calls) actual << QString::fromStdString(call);
        QCOMPARE(actual, expected);
    }

    // Across the rows, the manual guide shows only while running, and "All" shows only while some
    // feature is off. The guide's right margin is 12 when "All" is hidden and 0 beside it.
    void headerButtons_data() {
        QTest::addColumn<ServiceState>("state");
        QTest::addColumn<bool>("allEnabled");
        QTest::addColumn<bool>("manualGuide");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("guideTrailing");
        QTest::newRow("stopped, some off") << ServiceState::stopped() << false << false << true << 0;
        QTest::newRow("running, all on") << ServiceState::running() << true << true << false << 12;
        QTest::newRow("running, some off") << ServiceState::running() << false << true << true << 0;
        QTest::newRow("error, all on") << ServiceState::error("x") << true << false << false << 12;
    }

    void headerButtons() {
        QFETCH(ServiceState, state);
        QFETCH(bool, allEnabled);
        QFETCH(bool, manualGuide);
        QFETCH(bool, all);
        QFETCH(int, guideTrailing);
        Page page(state);
        // Enables every feature after the view is built, so the header must react to the change.
        if (allEnabled) page.environment.featureManager().setEnabledFeatures(allFeatures());
        QVERIFY(page.view->backButton()->isVisible());
        QCOMPARE(page.view->manualGuideButton()->isVisible(), manualGuide);
        QCOMPARE(page.view->allButton()->isVisible(), all);
        QCOMPARE(page.view->manualGuideButton()->parentWidget()->layout()->contentsMargins().right(), guideTrailing);
    }

    // "All" enables and saves all eight features and then hides itself. Unlike a card flip, it
    // records no stop or start even while running.
    void allEnablesEveryGroupWithoutARestart() {
        Page page(ServiceState::running());
        QTest::mouseClick(page.view->allButton(), Qt::LeftButton);
        QCOMPARE(page.environment.featureManager().enabledFeatures(), allFeatures());
        QCOMPARE(page.environment.savedFeatures()->size(), size_t(8));
        QVERIFY(!page.view->allButton()->isVisible());
        QApplication::processEvents();
        QVERIFY(page.control->calls.empty());
    }

    void backControlAsksToLeave() {
        Page page(ServiceState::stopped());
        QSignalSpy back(page.view.get(), &MCPServiceDetailsView::backRequested);
        QTest::mouseClick(page.view->backButton(), Qt::LeftButton);
        QCOMPARE(back.count(), 1);
    }

    void manualGuideUsesTheCurrentPort() {
        Page page(ServiceState::running(), 9000);
        QCOMPARE(page.view->manualGuideButton()->serverURL(), QStringLiteral("http://localhost:9000/mcp"));
        QTest::mouseClick(page.view->manualGuideButton(), Qt::LeftButton);
        QVERIFY(page.view->manualGuideButton()->showManualSetup());
        QCOMPARE(page.view->manualGuideButton()->manualSetup()->url(), QStringLiteral("http://localhost:9000/mcp"));
    }

    // Clicking the info button opens the tool list popover but must not call the card's toggle
    // callback. The list is capped at maximumListHeight, and music's popover counts 18 tools.
    void cardInfoButtonOpensTheToolListWithoutToggling() {
        int toggles = 0;
        CleanFeatureCard card(BrimletFeature::music, true, [&toggles](bool) { ++toggles; });
        card.show();
        QTest::mouseClick(card.findChild<QWidget*>("infoButton"), Qt::LeftButton);
        QVERIFY(card.showDetails());
        QVERIFY(card.toolsPopover());
        auto* list = card.toolsPopover()->findChild<QScrollArea*>("toolList");
        QCOMPARE(list->height(), ToolsDetailsPopover::maximumListHeight);
        QCOMPARE(card.toolsPopover()->findChild<QLabel*>("toolCount")->text(), QStringLiteral("18 tools total"));
        // Changing the enabled flag rebuilds the card's contents, yet the open popover stays
        // recorded as shown. Only closing it clears showDetails.
        card.setFeatureEnabled(false);  // a redraw of the placer keeps the popover state
        QVERIFY(card.showDetails());
        card.toolsPopover()->close();
        QVERIFY(!card.showDetails());
        QCOMPARE(toggles, 0);
    }

    // A click reports the new value but leaves the switch as it was until setFeatureEnabled is
    // called. The second click, made after setting true, reports false.
    void cardSwitchCallsOnToggleOnceWithTheNewValue() {
        QList<bool> values;
        CleanFeatureCard card(BrimletFeature::notes, false, [&values](bool on) { values << on; });
        card.show();
        auto* toggle = card.findChild<ToggleSwitch*>("featureSwitch");
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(values, QList<bool>{true});
        QVERIFY(!toggle->isOn());  // the placer did not change its set
        card.setFeatureEnabled(true);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(values, (QList<bool>{true, false}));
    }

    void manualSetupWithoutConfigurationTextSaysSo() {
        // An empty ConfigurationMaker leaves no text to copy, so the copy button is disabled.
        ManualSetupPopover guide(QStringLiteral("http://localhost:8086/mcp"), ManualSetupPopover::ConfigurationMaker{});
        // The disabled button's tooltip and the text's place both say there is no text yet.
        const QString unavailable = QStringLiteral("Configuration text is not available yet");
        auto* copy = guide.findChild<StyledButton*>("copyButton");
        QVERIFY(!copy->isEnabled());
        QCOMPARE(copy->toolTip(), unavailable);
        QCOMPARE(copy->text(), QStringLiteral("Copy JSON"));
        QCOMPARE(guide.findChild<QLabel*>("configurationText")->text(), unavailable);
        QCOMPARE(guide.findChild<QWidget*>("step:2")->findChild<QLabel*>("stepTitle")->text(),
                 QStringLiteral("Import Configuration"));
    }

    // For each step, the wrapped text's bounding rectangle must fit inside the label's contents
    // rectangle. The failure message gives both heights.
    void manualSetupStepsShowTheirWholeDescription() {
        ManualSetupPopover guide(QStringLiteral("http://localhost:8086/mcp"), ManualSetupPopover::ConfigurationMaker{});
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        for (const char* step : {"step:1", "step:2"}) {
            auto* description = guide.findChild<QWidget*>(step)->findChild<QLabel*>("stepDescription");
            // The lines as drawn: the last one's descenders included.
            const QRect drawn = description->fontMetrics().boundingRect(
                description->contentsRect(), Qt::TextWordWrap | int(description->alignment()), description->text());
            const QString heights = QStringLiteral(": %1 high, its lines %2").arg(description->height()).arg(drawn.height());
            QVERIFY2(description->contentsRect().contains(drawn), qPrintable(QString::fromLatin1(step) + heights));
        }
    }

    void manualSetupCopiesTheShownText() {
        // The maker wraps the URL in JSON. copyConfiguration must replace the clipboard's "before"
        // with exactly the text the label shows, and relabel the button "Copied!".
        ManualSetupPopover guide(QStringLiteral("http://localhost:8086/mcp"),
                                 [](const QString& url) { return QStringLiteral("{\"url\": \"%1\"}").arg(url); });
        QApplication::clipboard()->setText(QStringLiteral("before"));
        guide.copyConfiguration();
        QCOMPARE(QApplication::clipboard()->text(), guide.findChild<QLabel*>("configurationText")->text());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("{\"url\": \"http://localhost:8086/mcp\"}"));
        QVERIFY(guide.configCopied());
        QCOMPARE(guide.findChild<StyledButton*>("copyButton")->text(), QStringLiteral("Copied!"));
    }
};

// Creates the application object and runs every private slot. The moc include compiles the
// Q_OBJECT class declared in this source.
QTEST_MAIN(MCPServiceDetailsViewTests)
#include "MCPServiceDetailsViewTests.moc"
