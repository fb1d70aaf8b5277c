#include "Platform/Desktop/CardAnswerGate.h"

#include <utility>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/DesktopTrail.h"
#include "Platform/Desktop/InputHint.h"
#include "Platform/Desktop/PopupGrab.h"
#include "Platform/Desktop/RecentUserInput.h"
#include "Platform/Desktop/WindowActivation.h"
#include "Platform/Desktop/WindowOnScreen.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Platform/Desktop/X11Display.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {
namespace {

// How often the pointer is looked at while it has not been seen off the card.
constexpr std::chrono::milliseconds pointerWatchInterval{100};

bool brimletHasTheKeyboard() { return QGuiApplication::focusWindow() != nullptr; }

// Whether `time` on the server's clock (milliseconds, wrapping) is at least
// `span` after `since`.
bool atLeastAfter(std::uint32_t time, std::uint32_t since, std::chrono::milliseconds span) {
    return static_cast<std::int32_t>(time - since) >= span.count();
}

}  // namespace

CardAnswerGate::CardAnswerGate(QWidget* card) : QObject(card), card_(card) {
    second_.setSingleShot(true);
    second_.setInterval(settleTime);
    // A coarse timer may end the second early, and a key pressed just after
    // would, by the server's clock, still fall in it.
    second_.setTimerType(Qt::PreciseTimer);
    // Said once the card has held the keyboard for its second, so that one can
    // tell from the log when a key answers it.
    connect(&second_, &QTimer::timeout, this, [this] {
        if (keysAnswer())
            ComponentLogger::shared<"ConsentCard">().info("⌨️ The card \"" + card_->windowTitle().toStdString() +
                                                          "\" answers keys now");
    });
    // Clicks count from the same second on screen that takePress measures.
    onScreenSecond_.setSingleShot(true);
    onScreenSecond_.setTimerType(Qt::PreciseTimer);
    connect(&onScreenSecond_, &QTimer::timeout, this, &CardAnswerGate::sayClicksCount);
    connect(&stamp_, &ServerTimeStamp::stamped, this, &CardAnswerGate::secondBeganAt);
    connect(&judgement_, &ServerTimeStamp::stamped, this, &CardAnswerGate::judged);
    pointerWatch_.setInterval(pointerWatchInterval);
    connect(&pointerWatch_, &QTimer::timeout, this, [this] { notePointer(QCursor::pos()); });
    card_->installEventFilter(this);
    // Any move of the keyboard, to the card, away from it or between other
    // windows, starts its second again; the keyboard going to another
    // program unarms it. The keyboard coming to it arms nothing, and finds
    // it armed only when the person has not gone elsewhere since.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (!card_->isVisible()) return;
        if (focus == nullptr) setArmed(false);
        else if (focus == card_->windowHandle() && armed_) judgeSoon();
        restartSecond();
    });
}

CardAnswerGate* CardAnswerGate::of(const QWidget* window) {
    if (window == nullptr) return nullptr;
    return window->findChild<CardAnswerGate*>(QString(), Qt::FindDirectChildrenOnly);
}

bool CardAnswerGate::userJustAsked() { return RecentUserInput::shared().justNow() && brimletHasTheKeyboard(); }

bool CardAnswerGate::keysReach(const QWidget* window) {
    if (window == nullptr || !brimletHasTheKeyboard()) return false;
    if (const CardAnswerGate* gate = of(window); gate != nullptr && !gate->armed_) return false;
    // Keys go to the topmost popup, whichever of Brimlet's windows the window
    // system gave the keyboard (a popover under a card may take the focus
    // back as it opens).
    if (const QWidget* popup = QApplication::activePopupWidget()) return popup == window;
    return QGuiApplication::focusWindow() == window->windowHandle();
}

void CardAnswerGate::judgeBy(DesktopTrail* trail) {
    if (trail == trail_) return;
    if (trail_) disconnect(trail_, nullptr, this, nullptr);
    trail_ = trail;
    if (trail == nullptr) return;
    // Each step told while armed is judged, once the server's events up to
    // it are all in (the press and Brimlet's own event of it come apart).
    connect(trail, &DesktopTrail::stepped, this, [this] {
        if (armed_ && arming_) judgeSoon();
    });
    if (frame_ != 0) trail->watchCrossings(frame_);
}

void CardAnswerGate::askedByUser() {
    // That press came just now (it may be the one that answered the card
    // before); a card that comes later waits for a press on it, like any.
    if (!RecentUserInput::shared().justNow()) return;
    arm(static_cast<std::uint32_t>(RecentUserInput::shared().lastPressTime()), false);
    takeTheKeyboard(Ask::first);
}

void CardAnswerGate::askAgain() {
    if (armed_ && !holdsTheKeyboard()) takeTheKeyboard(Ask::again);
}

bool CardAnswerGate::keysAnswer() const {
    return card_->isVisible() && holdsTheKeyboard() && !stamp_.pending() && !second_.isActive();
}

bool CardAnswerGate::pressCounts(const QKeyEvent* event) {
    const bool repeat = isRepeat(event);
    if (repeat || event->type() != QEvent::KeyPress || !keysAnswer()) return false;
    // Every event the server told before this key is in the trail by now.
    if (!armingStands()) return false;
    // Read late (Brimlet held up), a press made during the second would find
    // it over: its own time tells. A key the application made has none.
    const auto time = static_cast<std::uint32_t>(event->timestamp());
    return !secondBegan_ || time == 0 || atLeastAfter(time, *secondBegan_, settleTime);
}

bool CardAnswerGate::takePress(const QPoint& global, std::uint32_t time) {
    notePointer(global);
    const bool settled = onScreen_.isValid() && onScreen_.elapsed() >= settleTime.count();
    if (!settled || !pointerCameOnto_ || !pointerIsOnTheCard(global)) return false;
    // The same press is offered by the button it lands on and by the card.
    if (!armed_ || !arming_ || arming_->pressTime() != time) arm(time, true);
    if (!holdsTheKeyboard()) takeTheKeyboard(Ask::first);
    return true;
}

void CardAnswerGate::restartSecond() {
    secondBegan_.reset();
    if (stamp_.available()) {
        second_.stop();
        stamp_.request();
    } else {
        second_.start();
    }
    emit secondRestarted();
}

void CardAnswerGate::secondBeganAt(std::uint32_t serverTime) {
    secondBegan_ = serverTime;
    second_.start();
}

void CardAnswerGate::setArmed(bool armed) {
    if (!armed) {
        arming_.reset();
        ask_ = Ask::none;
    }
    if (armed == armed_) return;
    armed_ = armed;
    // Unarmed, it tells the window manager again that it takes no keyboard.
    if (!armed && card_->windowType() != Qt::Popup) InputHint::set(card_, false);
    emit armedChanged(armed);
}

// A press without a time (none on the window system's clock) is judged by
// nothing but where the keyboard goes.
void CardAnswerGate::arm(std::uint32_t pressTime, bool byPointer) {
    if (pressTime != 0 && X11Display::connection() != nullptr)
        arming_.emplace(pressTime, static_cast<std::uint32_t>(card_->winId()), frame_, byPointer);
    else
        arming_.reset();
    setArmed(true);
}

void CardAnswerGate::takeTheKeyboard(Ask ask) {
    if (!card_->isVisible()) return;
    if (ask_ != Ask::first) ask_ = ask;
    judgeSoon();
}

// Once the server's stamp asked for now is back: every event it held for
// Brimlet before it has been read, and each is in the trail.
void CardAnswerGate::judgeSoon() {
    if (judgement_.available()) judgement_.request();
    else judged(0);
}

void CardAnswerGate::judged(std::uint32_t serverTime) {
    // Whether the card still waits for the keyboard was told as it was asked
    // for: keys may reach a popup that the window system's focus is not on.
    const Ask ask = std::exchange(ask_, Ask::none);
    if (!armingStands() || ask == Ask::none) return;
    askForTheKeyboard(ask == Ask::first, serverTime);
}

bool CardAnswerGate::armingStands() {
    if (!armed_) return false;
    if (!arming_ || trail_.isNull()) return true;
    const CardArming::Verdict verdict = arming_->judge(trail_->steps());
    if (!verdict.wentElsewhere) return true;
    setArmed(false);
    emit personWentElsewhere(verdict.wentTo);
    return false;
}

// Above a popover the card is a popup, which the window manager does not
// manage: it takes the focus itself, from Brimlet's popover, whose hold on
// the pointer keeps the person's moves from moving the keyboard meanwhile.
// Stamped with the time of its judgement, which took in every event up to
// then: the focus may have moved since the press without the person going
// anywhere (twm moves it as Brimlet's windows come and go), which would make
// the server refuse the press's own time; a move after the judgement still
// wins.
void CardAnswerGate::askForTheKeyboard(bool first, std::uint32_t judgedAt) {
    const std::uint32_t pressTime = arming_ ? arming_->pressTime() : 0;
    if (card_->windowType() == Qt::Popup) {
        PopupGrab::focus(card_, judgedAt != 0 ? judgedAt : pressTime);
        return;
    }
    // Asked again (the window manager acted on it since): the first ask
    // raised it and told the window manager it takes the keyboard; raising
    // it again would only make the window manager act once more.
    if (!first) {
        WindowActivation::request(card_, pressTime);
        return;
    }
    WindowPresenter::bringCardToFront(card_, pressTime);
    emit askedForTheKeyboard();
}

void CardAnswerGate::placed() {
    // The pointer leaving the card is judged at its frame: moving onto the
    // frame's own title bar is no leaving.
    if (xcb_connection_t* connection = X11Display::connection(); connection != nullptr && card_->isVisible()) {
        frame_ = BrimletWindows::frameAround(connection, static_cast<xcb_window_t>(card_->winId()));
        if (trail_) trail_->watchCrossings(frame_);
    }
    const QPoint pointer = QCursor::pos();
    pointerWasOutside_ = !pointerIsOnTheCard(pointer);
    pointerCameOnto_ = false;
    if (pointerWasOutside_) pointerWatch_.stop();
    else pointerWatch_.start();
}

void CardAnswerGate::cameOnScreen() {
    onScreen_.start();
    onScreenSecond_.start(settleTime);
}

void CardAnswerGate::wentOffScreen() {
    onScreen_.invalidate();
    onScreenSecond_.stop();
}

void CardAnswerGate::sayClicksCount() {
    if (!onScreen_.isValid()) return;
    // Said only once a click read now would count, so never early.
    const auto left = settleTime.count() - onScreen_.elapsed();
    if (left > 0) {
        onScreenSecond_.start(std::chrono::milliseconds(left));
        return;
    }
    ComponentLogger::shared<"ConsentCard">().info("🖱️ The card \"" + card_->windowTitle().toStdString() +
                                                  "\" answers clicks now");
}

void CardAnswerGate::notePointer(const QPoint& global) {
    if (!pointerIsOnTheCard(global)) pointerLeft();
    else if (pointerWasOutside_) pointerCameOnto_ = true;
}

void CardAnswerGate::pointerLeft() {
    pointerWasOutside_ = true;
    pointerCameOnto_ = false;
    pointerWatch_.stop();
}

// Judged from the card's own window where the X server has it: the frame Qt
// guesses around it is the whole screen under a virtual root Qt does not know.
bool CardAnswerGate::pointerIsOnTheCard(const QPoint& global) const {
    return WindowOnScreen::of(card_).contains(global);
}

bool CardAnswerGate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_) {
        switch (event->type()) {
        case QEvent::Show:
            if (QWindow* window = card_->windowHandle()) window->installEventFilter(this);
            placed();
            restartSecond();
            break;
        case QEvent::Hide:
            wentOffScreen();
            pointerWatch_.stop();
            break;
        case QEvent::Move: placed(); break;
        // Told by the event itself: the pointer may have moved on since.
        case QEvent::Enter: pointerCameOnto_ = pointerWasOutside_; break;
        case QEvent::Leave: pointerLeft(); break;
        case QEvent::MouseMove:
            notePointer(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        default: break;
        }
    } else if (event->type() == QEvent::Expose && watched == card_->windowHandle()) {
        // On screen from the moment its window is mapped there.
        const bool exposed = card_->windowHandle()->isExposed();
        if (exposed && !onScreen_.isValid()) {
            cameOnScreen();
            placed();
        } else if (!exposed) {
            wentOffScreen();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brimlet
