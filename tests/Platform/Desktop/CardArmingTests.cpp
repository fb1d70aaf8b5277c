// Whether the person went elsewhere after the press that armed a card, judged
// from what the X server told, in its order and by its timestamps.
#include <deque>

#include <QTest>

#include "Platform/Desktop/CardArming.h"

using namespace brimlet;

using Steps = std::deque<DesktopStep>;
// Lets a deque of steps be used as a QTest data column.
Q_DECLARE_METATYPE(Steps)

class CardArmingTests : public QObject {
    Q_OBJECT

private slots:
    void judgesWhatCameAfterThePress_data();
    void judgesWhatCameAfterThePress();
};

namespace {

using Kind = DesktopStep::Kind;

// Distinct window ids; card and frame are also the ids handed to CardArming when judging.
constexpr std::uint32_t card = 0x2a00012;
constexpr std::uint32_t frame = 0x0800345;
constexpr std::uint32_t typedIn = 0x1c00003;
constexpr std::uint32_t popover = 0x2a00007;

// Each helper builds one DesktopStep of its kind and leaves the other fields at their defaults.
DesktopStep key(std::uint32_t time) { return {.kind = Kind::keyPress, .time = time}; }
DesktopStep button(std::uint32_t time) { return {.kind = Kind::buttonPress, .time = time}; }
DesktopStep keyInBrimlet(std::uint32_t time) { return {.kind = Kind::keyInBrimlet, .time = time}; }
DesktopStep clickOn(std::uint32_t time, std::uint32_t window) {
    return {.kind = Kind::clickInBrimlet, .time = time, .window = window};
}
DesktopStep left(std::uint32_t time, std::uint32_t window) {
    return {.kind = Kind::pointerLeft, .time = time, .window = window};
}
// brimlets marks the named window as one of Brimlet's; inPlaceOfBrimlets marks it as named when
// Brimlet's own active window went.
DesktopStep named(std::uint32_t time, std::uint32_t window, bool brimlets = false, bool inPlaceOfBrimlets = false) {
    return {.kind = Kind::activeNamed,
            .time = time,
            .window = window,
            .brimlets = brimlets,
            .inPlaceOfBrimlets = inPlaceOfBrimlets};
}

}  // namespace

void CardArmingTests::judgesWhatCameAfterThePress_data() {
    QTest::addColumn<std::uint32_t>("pressTime");
    QTest::addColumn<bool>("byPointer");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("wentElsewhere");
    QTest::addColumn<std::uint32_t>("wentTo");

    const std::uint32_t t = 5000;
    // The arming press is a raw button press plus the click Brimlet got on the card at the same
    // time; with appends further steps after them.
    const Steps arming{button(t), clickOn(t, card)};
    auto with = [&](Steps more) {
        Steps all = arming;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    QTest::newRow("the arming press alone") << t << true << arming << false << 0u;
    // Steps timed before the press are not judged, whatever they are.
    QTest::newRow("presses and moves before it") << t << true
                                                 << Steps{key(t - 40), button(t - 900), left(t - 300, frame),
                                                          named(t - 20, typedIn), button(t), clickOn(t, card)}
                                                 << false << 0u;
    QTest::newRow("a key typed elsewhere after it") << t << true << with({key(t + 700)}) << true << 0u;
    // A raw key press paired with a keyInBrimlet at the same time is Brimlet's, in either order; a
    // key at another time still counts as elsewhere.
    QTest::newRow("a key Brimlet got") << t << true << with({key(t + 700), keyInBrimlet(t + 700)}) << false << 0u;
    QTest::newRow("a key Brimlet got, told before its raw press")
        << t << true << with({keyInBrimlet(t + 700), key(t + 700)}) << false << 0u;
    QTest::newRow("a key elsewhere beside one Brimlet got")
        << t << true << with({key(t + 700), keyInBrimlet(t + 700), key(t + 740)}) << true << 0u;
    QTest::newRow("a click elsewhere") << t << true << with({button(t + 300)}) << true << 0u;
    // A click Brimlet was handed outside its windows (window 0), or on another of its windows,
    // counts as elsewhere; only another click on the card does not.
    QTest::newRow("a click a grab handed Brimlet, outside its windows")
        << t << true << with({button(t + 300), clickOn(t + 300, 0)}) << true << 0u;
    QTest::newRow("a click on another of Brimlet's windows")
        << t << true << with({button(t + 300), clickOn(t + 300, popover)}) << true << 0u;
    QTest::newRow("another click on the card") << t << true << with({button(t + 300), clickOn(t + 300, card)}) << false
                                               << 0u;
    QTest::newRow("the pointer leaving the card's frame") << t << true << with({left(t + 90, frame)}) << true << 0u;
    // Leaving toward the card itself, as for its title bar, is not leaving.
    QTest::newRow("the pointer leaving the card for its frame's title bar")
        << t << true << with({left(t + 90, card)}) << false << 0u;
    // With byPointer false the pointer leaving is not judged, and these rows carry no arming
    // steps.
    QTest::newRow("the pointer leaving a card the user's ask armed")
        << t << false << Steps{left(t + 90, frame)} << false << 0u;
    // wentTo is set only when another window is named active; it stays 0 even when a key or click
    // went elsewhere.
    QTest::newRow("another program named active") << t << true << with({named(t + 60, typedIn)}) << true << typedIn;
    QTest::newRow("the card named active") << t << true << with({named(t + 60, card, true)}) << false << 0u;
    QTest::newRow("no window named active") << t << true << with({named(t + 60, 0)}) << false << 0u;
    QTest::newRow("another program named active as Brimlet's active window went")
        << t << false << Steps{named(t + 57, typedIn, false, true)} << false << 0u;
    QTest::newRow("the pointer gone, then the window it went to named active")
        << t << true << with({left(t + 90, frame), named(t + 95, typedIn)}) << true << typedIn;
    // Times compare across the 32-bit wrap: from a press at 0xffffff00 to a key at 0x20 is 0x120,
    // 288 ms later, so the key is after; in the next row the key comes before.
    QTest::newRow("a key typed elsewhere as the server's clock wraps")
        << 0xffffff00u << true << Steps{button(0xffffff00u), clickOn(0xffffff00u, card), key(0x20)} << true << 0u;
    QTest::newRow("a key typed before the press as the clock wraps")
        << 0x20u << true << Steps{key(0xffffff00u), button(0x20), clickOn(0x20, card)} << false << 0u;
}

void CardArmingTests::judgesWhatCameAfterThePress() {
    QFETCH(std::uint32_t, pressTime);
    QFETCH(bool, byPointer);
    QFETCH(Steps, steps);
    QFETCH(bool, wentElsewhere);
    QFETCH(std::uint32_t, wentTo);

    // The card and frame given here are the windows the steps' ids are compared with.
    const CardArming::Verdict verdict = CardArming(pressTime, card, frame, byPointer).judge(steps);
    QCOMPARE(verdict.wentElsewhere, wentElsewhere);
    QCOMPARE(verdict.wentTo, wentTo);
}

// Runs the test slots without creating a QApplication.
QTEST_APPLESS_MAIN(CardArmingTests)
#include "CardArmingTests.moc"
