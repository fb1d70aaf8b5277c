#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include "Platform/Desktop/CardArming.h"
#include "Platform/Desktop/KeyRepeatDetector.h"
#include "Platform/Desktop/ServerTimeStamp.h"

class QKeyEvent;
class QWidget;

namespace brimlet {

class DesktopTrail;

// What answers a card (a consent question), whatever the window manager does
// with the keyboard; the card asks it before it lets any click or key through.
//
// - A click answers a button when its press starts on it after the card has
//   been on screen for `settleTime` and after the pointer came onto the card
//   from outside it, and is released on it. The log says when a card's
//   second on screen has passed ("🖱️ The card "<title>" answers clicks
//   now"). A pointer resting where the card opened has not come onto it
//   (the card opens away from the pointer; one the window manager moved
//   under the pointer waits for the pointer to leave it and come back). Such
//   a press anywhere on the card also arms it and gives it the keyboard.
// - Keys answer only an armed card: armed by such a press, or because the
//   user's own press in Brimlet asked for this very card. Keyboard focus that
//   reaches the card any other way (the window manager's focus at map or
//   after a close, focus following the pointer, Alt+Tab, a key in a popover
//   just before the card came) arms nothing. Armed, a key answers only while
//   the card holds the keyboard and has held it for an unbroken `settleTime`
//   (any move of the keyboard starts it again), and only a fresh press made
//   after that second: a key held down or repeating never answers, nor does
//   one pressed during the second that Brimlet, held up, only reads after it
//   (the second is measured on the X server's clock, which stamps every
//   key, from a stamp taken as it starts). The card goes unarmed when the
//   keyboard goes to another program. The log says when a card's keys start
//   to count ("⌨️ The card "<title>" answers keys now").
// - Only a card asked for by the user's own press takes the keyboard, and
//   only while that press still arms it: each request for the keyboard
//   carries the press's time on the X server's clock, and goes only once
//   every event the server holds for Brimlet by then is taken in. Judged
//   from those (CardArming, on the trail the keyboard's owner hands it), the
//   arming ends once, after that press, the person pressed anything
//   elsewhere, the pointer left the card for another window, or the window
//   manager named another program's window active; the card then answers
//   no key, asks for nothing, and tells where the person went. A busy
//   machine's delay in reading them changes nothing.
//
// Brimlet's other windows ask it too: an alert or a popover takes the
// keyboard only when the user just asked for it, and a focus ring shows only
// where keys would count. Lives on the GUI thread, a child of its card.
class CardAnswerGate : public QObject {
    Q_OBJECT

public:
    // How long a card is on screen before a click answers it, and how long it
    // holds the keyboard before a key does.
    static constexpr std::chrono::milliseconds settleTime{1000};

    explicit CardAnswerGate(QWidget* card);

    // The gate of a card's window; null for any other window.
    static CardAnswerGate* of(const QWidget* window);
    // Whether the user's own fresh press in Brimlet, just now, asked for what
    // comes: Brimlet holds the keyboard and such a press came within a second.
    static bool userJustAsked();
    // Whether keys typed now reach `window` and count there: Brimlet holds the
    // keyboard, keys go to `window` (the topmost popup while popups are open),
    // and a card among them is armed.
    static bool keysReach(const QWidget* window);

    // Judges the arming from `trail`, what the person did on the desktop as
    // the X server told it. Without one an arming stands until the keyboard
    // goes to another program.
    void judgeBy(DesktopTrail* trail);

    // The user's own press in Brimlet asked for this very card: when that
    // press came just now, it is armed and takes the keyboard.
    void askedByUser();
    bool isArmed() const { return armed_; }
    // Whether the card is armed and keys reach it.
    bool holdsTheKeyboard() const { return keysReach(card_); }
    // Whether a key answers now: held for the whole of its second.
    bool keysAnswer() const;
    // Whether the key press `event` answers: a fresh press (no repeat), made
    // once the card had held the keyboard for its whole second and read while
    // it still holds it. Fed every key press the card gets (with isRepeat for
    // the releases).
    bool pressCounts(const QKeyEvent* event);
    // Whether a mouse press at `global` (screen position), made at `time`
    // on the window system's clock, is a deliberate press on the card; one
    // is taken at once: the card is armed and takes the keyboard.
    bool takePress(const QPoint& global, std::uint32_t time);
    // The card, armed, is asked for again (the window manager may have
    // missed the first ask), as the first ask is: judged first, stamped
    // with the arming press's time.
    void askAgain();
    // Whether `event`, fed every key event the card gets, is part of a repeat.
    bool isRepeat(const QKeyEvent* event) { return repeats_.isRepeat(event); }
    // The keyboard moved (a popup opened or closed, the card was activated):
    // the second starts again. On X it starts once the server's stamp of
    // this moment is back; until then no key answers.
    void restartSecond();
    // The second (started again) began at `serverTime` on the X server's
    // clock: keys stamped before it has passed answer nothing. Told by the
    // server's stamp.
    void secondBeganAt(std::uint32_t serverTime);

signals:
    void armedChanged(bool armed);
    // The card, armed, asked the window manager for the keyboard.
    void askedForTheKeyboard();
    // The arming ended as the person went elsewhere since the press:
    // `wentTo` is the window the window manager named active since, none
    // when it named none.
    void personWentElsewhere(std::uint32_t wentTo);
    // The second started again; a key pressed before it answers nothing.
    void secondRestarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether an ask for the keyboard waits for its judgement: the first,
    // as the card is armed, or one more.
    enum class Ask { none, first, again };

    void setArmed(bool armed);
    void arm(std::uint32_t pressTime, bool byPointer);
    void takeTheKeyboard(Ask ask);
    // Judges once every event the server holds for Brimlet now is taken in.
    void judgeSoon();
    // Judged at `serverTime`, the server's stamp that came back (0 without one).
    void judged(std::uint32_t serverTime);
    // Whether the arming still stands; ends it when the person went elsewhere.
    bool armingStands();
    void askForTheKeyboard(bool first, std::uint32_t judgedAt);
    // The card was placed anew (shown, moved, mapped): whether the pointer
    // came onto it starts again from where the pointer is now.
    void placed();
    void cameOnScreen();
    void wentOffScreen();
    // Says, once the card has been on screen for its second, that clicks count.
    void sayClicksCount();
    void notePointer(const QPoint& global);
    void pointerLeft();
    bool pointerIsOnTheCard(const QPoint& global) const;

    QWidget* card_;
    bool armed_ = false;
    // The press that armed it, where known.
    std::optional<CardArming> arming_;
    QPointer<DesktopTrail> trail_;
    // The frame the window manager put around the card, the card itself
    // without one; none off screen or without X.
    std::uint32_t frame_ = 0;
    ServerTimeStamp judgement_;
    Ask ask_ = Ask::none;
    bool pointerWasOutside_ = false;  // since the card was placed
    bool pointerCameOnto_ = false;
    QElapsedTimer onScreen_;  // invalid while the card is not on screen
    QTimer onScreenSecond_;   // runs through the card's first second on screen
    QTimer second_;
    ServerTimeStamp stamp_;
    // When the second began on the server's clock; none without a server
    // that stamps, or while its stamp is not back.
    std::optional<std::uint32_t> secondBegan_;
    QTimer pointerWatch_;  // while the pointer has not yet been seen outside
    KeyRepeatDetector repeats_;
};

}  // namespace brimlet
