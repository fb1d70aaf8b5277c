// Brimlet's own alerts: where they open, how they answer, and that they go
// with the view that opened them.
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "Platform/Desktop/RecentUserInput.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Windows/AlertDialogView.h"

using namespace brimlet;

// Each slot builds its own opener and alert, and holds the alert through a QPointer so the test
// can see it delete itself.
class AlertDialogViewTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void staysInsideTheScreenWhereverItsOpenerIs_data();
    void staysInsideTheScreenWhereverItsOpenerIs();
    void buttonsAndKeysAnswerOnce_data();
    void buttonsAndKeysAnswerOnce();
    void closesWithTheWindowThatOpenedIt();
};

namespace {

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Cancel is button 0 and Restart is button 1; the tests expect the last one, Restart, to be the
// default, focused button.
AlertDialogView* restartAlert(QWidget* opener) {
    return new AlertDialogView(QStringLiteral("Configuration Complete"),
                               QStringLiteral("Claude Desktop configuration updated and URL copied to clipboard. "
                                              "Restart Claude Desktop for changes to take effect."),
                               {QStringLiteral("Cancel"), QStringLiteral("Restart")}, opener);
}

}  // namespace

// Watches for the user's own input from the start, as the application does.
void AlertDialogViewTests::initTestCase() { RecentUserInput::shared(); }

void AlertDialogViewTests::staysInsideTheScreenWhereverItsOpenerIs_data() {
    // The offset is added to the available area's bottom-right: (-80, -500) with width 100 puts
    // the opener's right side 20 pixels past the screen's edge.
    QTest::addColumn<QPoint>("openerCorner");  // relative to the screen's bottom-right corner
    QTest::addColumn<QSize>("openerSize");
    QTest::newRow("right edge, narrow opener") << QPoint(-80, -500) << QSize(100, 80);
    QTest::newRow("bottom-right, partly off") << QPoint(-40, -30) << QSize(320, 400);
    QTest::newRow("top-left, partly off") << QPoint(-2000, -2000) << QSize(120, 60);
    QTest::newRow("larger than the screen") << QPoint(-3000, -3000) << QSize(4000, 4000);
}

void AlertDialogViewTests::staysInsideTheScreenWhereverItsOpenerIs() {
    QFETCH(QPoint, openerCorner);
    QFETCH(QSize, openerSize);
    QWidget opener;
    opener.resize(openerSize);
    opener.move(available().bottomRight() + openerCorner);
    opener.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opener));
    QPointer<AlertDialogView> alert = restartAlert(&opener);
    // The click comes before present, so it counts as recent user input; initTestCase started
    // watching for such input.
    QTest::mouseClick(&opener, Qt::LeftButton);  // the user's click that asks for the alert
    alert->present();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    // frameGeometry includes the window frame, and on failure the message prints the alert's
    // position and size.
    QVERIFY2(available().contains(alert->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(alert->x())
                            .arg(alert->y())
                            .arg(alert->width())
                            .arg(alert->height())));
    QCOMPARE(alert->width(), AlertDialogView::defaultWidth);
    QVERIFY(!alert->isPopup());  // no popover was open
    QCOMPARE(alert->windowModality(), Qt::WindowModal);
    QCOMPARE(alert->focusWidget(), alert->buttons().back());  // the default button
}

void AlertDialogViewTests::buttonsAndKeysAnswerOnce_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::newRow("Cancel clicked") << "click 0" << 0;
    QTest::newRow("Restart clicked") << "click 1" << 1;
    QTest::newRow("Return on the default button") << "return" << 1;
    // Backtab from the default Restart moves focus back to Cancel, so Return then answers 0.
    QTest::newRow("Tab to Cancel, then Return") << "tab return" << 0;
    // Both Escape and close end the alert without a button and answer noButton.
    QTest::newRow("Escape") << "escape" << AlertDialogView::noButton;
    QTest::newRow("closed") << "close" << AlertDialogView::noButton;
}

void AlertDialogViewTests::buttonsAndKeysAnswerOnce() {
    QFETCH(QString, action);
    QFETCH(int, answer);
    QWidget opener;
    opener.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opener));
    QPointer<AlertDialogView> alert = restartAlert(&opener);
    QSignalSpy finished(alert.data(), &AlertDialogView::finished);
    alert->present();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    if (action.startsWith(QStringLiteral("click")))
        QTest::mouseClick(alert->buttons()[action.back().digitValue()], Qt::LeftButton);
    if (action.startsWith(QStringLiteral("tab"))) QTest::keyClick(alert, Qt::Key_Backtab);
    // Both "return" and "tab return" end with a Return sent to whichever button has focus at that
    // point.
    if (action.endsWith(QStringLiteral("return"))) QTest::keyClick(alert->focusWidget(), Qt::Key_Return);
    if (action == QStringLiteral("escape")) QTest::keyClick(alert, Qt::Key_Escape);
    if (action == QStringLiteral("close")) alert->close();
    // QTRY_VERIFY polls until the QPointer turns null, which happens once the alert has deleted
    // itself.
    QTRY_VERIFY(!alert);  // it deletes itself once closed
    QCOMPARE(finished.size(), 1);
    // The single finished signal carries the answer as its first argument.
    QCOMPARE(finished.front().front().toInt(), answer);
}

void AlertDialogViewTests::closesWithTheWindowThatOpenedIt() {
    auto* opener = new QWidget();
    // The alert's opener is a child widget, not the window, so this checks that it follows the
    // top-level window.
    auto* inner = new QWidget(opener);  // the view that opens it sits inside the window
    opener->show();
    QVERIFY(QTest::qWaitForWindowExposed(opener));
    QPointer<AlertDialogView> alert = restartAlert(inner);
    QSignalSpy finished(alert.data(), &AlertDialogView::finished);
    alert->present();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    // Hiding the window ends the alert as noButton, checked below.
    opener->hide();
    QTRY_VERIFY(!alert);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.front().front().toInt(), AlertDialogView::noButton);

    // Shown again, the window does not bring back the alert; deleting it
    // takes a new alert with it.
    opener->show();
    alert = restartAlert(inner);
    alert->present();
    // The alert must be gone right after the delete, with no event-loop turn in between.
    delete opener;
    QVERIFY(!alert);
}

QTEST_MAIN(AlertDialogViewTests)
#include "AlertDialogViewTests.moc"
