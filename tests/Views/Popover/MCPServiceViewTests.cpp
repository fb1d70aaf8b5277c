/*
 * Checks the service row. ServiceRowState::make turns a service state and an enabled feature set
 * into the row's icon, text, colour, spinner, switch and tool count fields. MCPServiceView then
 * displays such a row, and passes switch clicks to a fake control as start or stop calls. Further
 * slots cover the details toggle, the tool count per feature set, and that making a row writes
 * nothing through std::cout.
 */
#include <QSignalSpy>
#include <QTest>

#include <iostream>
#include <sstream>

#include <QLabel>

#include "Views/Controls/ToggleSwitch.h"
#include "Views/Models/ServiceRowState.h"
#include "Views/Popover/MCPServiceView.h"
#include "Views/Style/SystemColors.h"
#include "Views/ViewTestEnvironment.h"

using namespace brimlet;

Q_DECLARE_METATYPE(brimlet::ServiceState)

namespace {

// Collects what is written to standard output while it lives.
class StdoutCapture {
public:
    // buffer_ is declared before previous_, so it exists when its rdbuf replaces std::cout's. The
    // destructor body restores the old buffer before buffer_ is destroyed. Only output sent
    // through std::cout is caught.
    StdoutCapture() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~StdoutCapture() { std::cout.rdbuf(previous_); }
    std::string text() const { return buffer_.str(); }

private:
    std::stringstream buffer_;
    std::streambuf* previous_;
};

// Shared by most rows; this pair gives "11 tools" when the count shows.
const std::set<BrimletFeature> remindersAndCalendar{BrimletFeature::reminders, BrimletFeature::calendar};

}  // namespace

class MCPServiceViewTests : public QObject {
    Q_OBJECT

private slots:
    // Starting and stopping share the blue arrow icon, a spinner and a disabled switch. Only
    // running turns the switch on and shows the count. Only error fills the detail, which carries
    // its message.
    void rowForEachState_data() {
        QTest::addColumn<ServiceState>("state");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ThemeColor>("color");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<bool>("switchEnabled");
        QTest::addColumn<bool>("count");
        QTest::addColumn<QString>("detail");  // the status's tooltip
        QTest::newRow("stopped") << ServiceState::stopped() << "stop.circle" << "Stopped" << ThemeColor::secondary()
                                 << false << false << true << false << "";
        QTest::newRow("starting") << ServiceState::starting() << "arrow.clockwise.circle" << "Starting..."
                                  << ThemeColor(SystemColors::blue()) << true << false << false << false << "";
        QTest::newRow("running") << ServiceState::running() << "play.circle.fill" << "Running" << ThemeColor::primary()
                                 << false << true << true << true << "";
        QTest::newRow("stopping") << ServiceState::stopping() << "arrow.clockwise.circle" << "Stopping..."
                                  << ThemeColor(SystemColors::blue()) << true << false << false << false << "";
        QTest::newRow("error") << ServiceState::error("Address already in use") << "exclamationmark.triangle.fill"
                               << "Error" << ThemeColor(SystemColors::red()) << false << false << true << false
                               << "Address already in use";
    }

    // Checks the model first, then that a view displaying the same row shows matching text,
    // tooltip, icon, colour and visibility. The expected colour is resolved against a default
    // palette and compared with the label's WindowText colour.
    void rowForEachState() {
        QFETCH(ServiceState, state);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        QFETCH(ThemeColor, color);
        QFETCH(bool, spinner);
        QFETCH(bool, switchOn);
        QFETCH(bool, switchEnabled);
        QFETCH(bool, count);
        QFETCH(QString, detail);
        const ServiceRowState row = ServiceRowState::make(state, remindersAndCalendar);
        QCOMPARE(row.statusDetail, detail);
        QCOMPARE(row.statusIcon, icon);
        QCOMPARE(row.statusText, text);
        QVERIFY(row.statusColor == color);
        QCOMPARE(row.showsSpinner, spinner);
        QCOMPARE(row.switchOn, switchOn);
        QCOMPARE(row.switchEnabled, switchEnabled);
        QCOMPARE(row.showsToolCount, count);

        // The widget shows the same.
        testing::ViewTestEnvironment environment;
        MCPServiceView view(environment.serviceManager(), environment.featureManager());
        view.display(row);
        QCOMPARE(view.findChild<QLabel*>("statusText")->text(), text);
        QCOMPARE(view.findChild<QLabel*>("statusText")->toolTip(), detail);
        QCOMPARE(view.findChild<QLabel*>("statusIcon")->property("symbolName").toString(), icon);
        QCOMPARE(view.findChild<QLabel*>("statusText")->palette().color(QPalette::WindowText), color.resolve(QPalette()));
        QCOMPARE(view.findChild<QWidget*>("spinner")->isVisibleTo(&view), spinner);
        QCOMPARE(view.findChild<QLabel*>("toolCount")->isVisibleTo(&view), count);
        QCOMPARE(view.findChild<QLabel*>("toolSeparator")->isVisibleTo(&view), count);
        auto* toggle = view.findChild<ToggleSwitch*>("serviceSwitch");
        QCOMPARE(toggle->isOn(), switchOn);
        QCOMPARE(toggle->isEnabled(), switchEnabled);
        // The count text is checked only in rows where it shows.
        if (count) QCOMPARE(view.findChild<QLabel*>("toolCount")->text(), QStringLiteral("11 tools"));
    }

    // Counts add up per feature: calendar alone is 5, so reminders make up the other 6 of 11. All
    // eight give 56, and none gives "0 tools".
    void toolCountComesFromTheDisplayCatalogue_data() {
        QTest::addColumn<QList<int>>("features");
        QTest::addColumn<QString>("countText");
        QTest::newRow("reminders and calendar") << QList<int>{0, 1} << "11 tools";
        QTest::newRow("calendar only") << QList<int>{1} << "5 tools";
        QTest::newRow("all eight") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << "56 tools";
        QTest::newRow("none") << QList<int>{} << "0 tools";
    }

    void toolCountComesFromTheDisplayCatalogue() {
        QFETCH(QList<int>, features);
        QFETCH(QString, countText);
        std::set<BrimletFeature> set;
        // The integers are cast straight to BrimletFeature, so they must be valid enum values, 0
        // to 7.
        for (int index : features) set.insert(static_cast<BrimletFeature>(index));
        QCOMPARE(ServiceRowState::make(ServiceState::running(), set).toolCountText, countText);
    }

    // Nobody may read standard output, and a pipe whose reader has gone
    // takes a write as its end: the row's trace goes to the log only.
    void writesNothingToStandardOutput() {
        StdoutCapture capture;
        ServiceRowState::make(ServiceState::running(),
                              {BrimletFeature::reminders, BrimletFeature::music, BrimletFeature::calendar});
        ServiceRowState::make(ServiceState::stopped(), remindersAndCalendar);
        // Both makes run while the capture is live. Comparing as QString prints any stray text on
        // failure.
        QCOMPARE(QString::fromStdString(capture.text()), QString());
    }

    // An error counts as off, so clicking the switch starts the service.
    void switchStartsAndStopsTheService_data() {
        QTest::addColumn<ServiceState>("state");
        QTest::addColumn<QString>("call");
        QTest::newRow("off -> on starts") << ServiceState::stopped() << "start";
        QTest::newRow("error -> on starts") << ServiceState::error("failed") << "start";
        QTest::newRow("on -> off stops") << ServiceState::running() << "stop";
    }

    void switchStartsAndStopsTheService() {
        QFETCH(ServiceState, state);
        QFETCH(QString, call);
        testing::ViewTestEnvironment environment;
        auto control = std::make_shared<testing::FakeServiceControl>(environment.mainExecutor());
        control->currentState = state;
        // The row for the same state is displayed before the click, so the switch shows what the
        // fake reports.
        MCPServiceView view(environment.serviceManager(), environment.featureManager(), control);
        view.display(ServiceRowState::make(state, remindersAndCalendar));
        view.show();
        auto* toggle = view.findChild<ToggleSwitch*>("serviceSwitch");
        const bool shownBefore = toggle->isOn();
        QTest::mouseClick(toggle, Qt::LeftButton);
        // The switch does not move by itself: it follows the published state.
        QCOMPARE(toggle->isOn(), shownBefore);
        // The call runs as a task on the main actor, after the click returns.
        QVERIFY(control->calls.empty());
        // Waits, through the event loop, for the single queued call.
        QTRY_COMPARE(control->calls.size(), size_t(1));
        QCOMPARE(QString::fromStdString(control->calls.front()), call);
    }

    // Without a fake control the default managers report Stopped, with the switch still enabled.
    void showsTheManagersState() {
        testing::ViewTestEnvironment environment;
        MCPServiceView view(environment.serviceManager(), environment.featureManager());
        QCOMPARE(view.rowState().statusText, QStringLiteral("Stopped"));
        QVERIFY(view.findChild<ToggleSwitch*>("serviceSwitch")->isEnabled());
    }

    void clicksOutsideTheSwitchToggleTheDetails() {
        testing::ViewTestEnvironment environment;
        auto control = std::make_shared<testing::FakeServiceControl>(environment.mainExecutor());
        MCPServiceView view(environment.serviceManager(), environment.featureManager(), control);
        view.resize(320, 50);
        view.show();
        QSignalSpy toggled(&view, &MCPServiceView::detailsToggled);
        // A click on the chevron and a click on the row itself at (200, 25) of the 320×50 view
        // each emit detailsToggled. A click on the switch must not.
        QTest::mouseClick(view.findChild<QLabel*>("detailsChevron"), Qt::LeftButton);
        QCOMPARE(toggled.count(), 1);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 25));
        QCOMPARE(toggled.count(), 2);
        QTest::mouseClick(view.findChild<ToggleSwitch*>("serviceSwitch"), Qt::LeftButton);
        QCOMPARE(toggled.count(), 2);
    }

    void redrawsWhenTheFeatureSetChanges() {
        testing::ViewTestEnvironment environment;
        MCPServiceView view(environment.serviceManager(), environment.featureManager());
        // The feature set changes after the view is built. The view's row state must still come
        // from the managers.
        environment.featureManager().setEnabledFeatures({BrimletFeature::weather});
        // Stopped: the count is not computed, the row still redraws from the managers.
        QCOMPARE(view.rowState().statusText, QStringLiteral("Stopped"));
        QVERIFY(!view.rowState().showsToolCount);
    }
};

// Creates the application object and runs every private slot. The moc include compiles the
// Q_OBJECT class declared in this source.
QTEST_MAIN(MCPServiceViewTests)
#include "MCPServiceViewTests.moc"
