#include "Platform/Desktop/KeyboardArbiter.h"

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "Platform/Desktop/ActiveWindowWatcher.h"
#include "Platform/Desktop/BackgroundTab.h"
#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Desktop/DesktopTrail.h"
#include "Platform/Desktop/ForeignFocusWatcher.h"
#include "Platform/Desktop/ForeignPressWatcher.h"
#include "Platform/Desktop/KeyboardHandOver.h"
#include "Platform/Desktop/KeyboardMoveWatcher.h"
#include "Platform/Desktop/KeyboardWhereabouts.h"
#include "Platform/Desktop/RecentUserInput.h"
#include "Platform/Desktop/StartedProgramWatcher.h"
#include "Platform/Desktop/WindowActivation.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

bool takesNoKeyboard(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return window->windowType() != Qt::Popup && handle != nullptr &&
           handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

QWidget* widgetOf(xcb_window_t id) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->internalWinId() != 0 && static_cast<xcb_window_t>(window->internalWinId()) == id) return window;
    return nullptr;
}

bool showsAWindowTakingNoKeyboard() {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && takesNoKeyboard(window)) return true;
    return false;
}

// Whether the window manager hid the program's window `window` behind a
// window of Brimlet's that takes no keyboard, in the same frame: a tab over
// it (notion shows each new window so).
bool isHiddenBehindOurs(xcb_connection_t* connection, xcb_window_t window) {
    constexpr std::uint32_t iconicState = 3;  // ICCCM's IconicState
    if (window == XCB_WINDOW_NONE || X11Display::wmState(connection, window) != iconicState) return false;
    const xcb_window_t frame = X11Display::topLevel(connection, window);
    if (frame == XCB_WINDOW_NONE) return false;
    for (const QWidget* ours : QApplication::topLevelWidgets())
        if (ours->isVisible() && takesNoKeyboard(ours) &&
            X11Display::topLevel(connection, static_cast<xcb_window_t>(ours->winId())) == frame)
            return true;
    return false;
}

}  // namespace

KeyboardArbiter::KeyboardArbiter(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    auto* activeWindow = new ActiveWindowWatcher(this);
    connect(activeWindow, &ActiveWindowWatcher::otherWindowActivated, this, &KeyboardArbiter::otherWindowActivated);
    connect(activeWindow, &ActiveWindowWatcher::activationRequested, this, &KeyboardArbiter::activationRequested);
    auto* foreignFocus = new ForeignFocusWatcher(this);
    connect(foreignFocus, &ForeignFocusWatcher::otherProgramTookTheKeyboard, this,
            &KeyboardArbiter::otherProgramTookTheKeyboard);
    startedPrograms_ = new StartedProgramWatcher(this);
    connect(startedPrograms_, &StartedProgramWatcher::programCameUp, this, &KeyboardArbiter::programCameUp);
    keyboardMoves_ = new KeyboardMoveWatcher(this);
    connect(keyboardMoves_, &KeyboardMoveWatcher::keyboardMayHaveMoved, this, &KeyboardArbiter::checkStrayKeyboard);
    connect(keyboardMoves_, &KeyboardMoveWatcher::keyboardMayHaveMoved, this, &KeyboardArbiter::windowManagerActed);
    connect(new ForeignPressWatcher(this), &ForeignPressWatcher::otherProgramPressed, this,
            [] { RecentUserInput::shared().forget(); });
    presses_.listen(connection);
    trail_ = new DesktopTrail(this);
    showingDesktopAtom_ = X11Display::atom(connection, "_NET_SHOWING_DESKTOP");
    activeWindowAtom_ = X11Display::atom(connection, "_NET_ACTIVE_WINDOW");
    stackingAtom_ = X11Display::atom(connection, "_NET_CLIENT_LIST_STACKING");
    X11Display::listenOnRoot(connection, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    noteHiddenByShownDesktop();
    QCoreApplication::instance()->installNativeEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
    listening_ = true;
}

KeyboardArbiter::~KeyboardArbiter() {
    if (!listening_ || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    QCoreApplication::instance()->removeEventFilter(this);
}

// Brimlet's own showing of a window that takes no keyboard (a card), not the
// window manager's mapping it again, nor one that maps as a tab in the
// background (which hides no window). A card shown judges its arming by the
// trail, and tells when it asks for the keyboard and when the person left it.
bool KeyboardArbiter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        const auto* window = qobject_cast<const QWidget*>(watched);
        if (window != nullptr && window->isWindow() && takesNoKeyboard(window) &&
            !BackgroundTab::mapsInTheBackground(window))
            mayShowTypedInAgain_ = true;
        if (CardAnswerGate* gate = window != nullptr ? CardAnswerGate::of(window) : nullptr) {
            gate->judgeBy(trail_);
            connect(gate, &CardAnswerGate::askedForTheKeyboard, this, &KeyboardArbiter::cardAskedForTheKeyboard,
                    Qt::UniqueConnection);
            connect(gate, &CardAnswerGate::personWentElsewhere, this, &KeyboardArbiter::cardLeftBehind,
                    Qt::UniqueConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool KeyboardArbiter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_connection_t* connection = X11Display::connection();
    if (const DesktopPresses::Press press = presses_.heard(connection, event); press != DesktopPresses::Press::none) {
        userPressed(press);
        return false;
    }
    switch (event->response_type & ~0x80) {
    case XCB_MAP_NOTIFY: {
        const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (mapped->event == X11Display::root(connection) && hiddenByShownDesktop_.erase(mapped->window) > 0)
            shownAgain_.insert(mapped->window);
        return false;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window == X11Display::root(connection)) rootPropertyChanged(change->atom);
        else if (claim_.isWindowManagersChange(change)) windowManagerActed();
        return false;
    }
    default: return false;
    }
}

// The user's own press: what the window manager did before it is no longer
// its doing alone, and a program made while the popovers were open is no
// longer where the user goes once they closed.
void KeyboardArbiter::userPressed(DesktopPresses::Press press) {
    shownAgain_.clear();
    switched_.end();
    if (!StartedProgramWatcher::popoversOpen()) startedPrograms_->forgetMade();
    if (press != DesktopPresses::Press::click) return;
    desktopChosen_ = presses_.lastClickOnBareDesktop();
    nowhereSinceChosen_ = false;
}

void KeyboardArbiter::userWentElsewhere() {
    claim_.end();
    RecentUserInput::shared().forget();
    WindowPresenter::dismissPopovers();
}

void KeyboardArbiter::userWentTo(xcb_window_t program) {
    const bool popoversWereOpen = QApplication::activePopupWidget() != nullptr;
    userWentElsewhere();
    if (popoversWereOpen) switched_.start(program, presses_.count());
}

void KeyboardArbiter::otherWindowActivated(xcb_window_t active, xcb_window_t previous, bool previousWasBrimlets) {
    // The window manager names another window once Brimlet's own went (a card
    // answered or replaced): its doing, not the user's.
    if (previousWasBrimlets && !KeyboardWhereabouts::isViewable(X11Display::connection(), previous)) return;
    if (isShownAgain(active)) return;
    userWentTo(active);
}

// A request is the window manager's to grant, or to refuse: a window it
// makes active, or one that takes the keyboard, tells by itself. Only for the
// window it names active already may it do nothing (one of the popovers took
// the keyboard without it): that one the user goes to, once the popovers
// closed.
void KeyboardArbiter::activationRequested(xcb_window_t window, bool namedActive) {
    if (!namedActive) return;
    userWentTo(window);
    QTimer::singleShot(0, this, [window] { KeyboardHandOver::to(window); });
}

void KeyboardArbiter::otherProgramTookTheKeyboard(xcb_window_t focus) {
    if (isShownAgain(focus)) return;
    const KeyboardWhereabouts::Reading reading = KeyboardWhereabouts::now(X11Display::connection());
    userWentTo(reading.place == KeyboardWhereabouts::Place::program ? reading.window
                                                                    : static_cast<xcb_window_t>(XCB_WINDOW_NONE));
}

void KeyboardArbiter::programCameUp(xcb_window_t topLevel, xcb_window_t program, bool popoversWereOpen,
                                    bool madeWhileOpen) {
    if (shownAgain_.contains(topLevel)) return;
    if (!popoversWereOpen && !madeWhileOpen) return;
    userWentElsewhere();
    // Some window managers give it nothing while the popovers hold the
    // keyboard (awesome, jwm), others only as the pointer comes onto it
    // (twm): once the popovers closed and let go of the keyboard.
    QTimer::singleShot(0, this, [program] {
        xcb_connection_t* connection = X11Display::connection();
        if (!KeyboardWhereabouts::canTakeTheKeyboard(connection, program)) return;
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, program, XCB_CURRENT_TIME);
        xcb_flush(connection);
    });
}

void KeyboardArbiter::rootPropertyChanged(xcb_atom_t atom) {
    if (atom == XCB_ATOM_NONE) return;
    if (atom == showingDesktopAtom_) noteHiddenByShownDesktop();
    // It named the active window anew, or stacked the windows anew.
    if (atom == activeWindowAtom_ || atom == stackingAtom_) windowManagerActed();
}

// A card asked for the keyboard for the user's press that armed it, once it
// had judged every press heard so far.
void KeyboardArbiter::cardAskedForTheKeyboard() {
    claim_.start(qobject_cast<CardAnswerGate*>(sender()), presses_.count());
}

// The card, no longer armed, takes no keyboard: one a late request brought
// there goes back, once the events queued now are handled, to the window the
// window manager named active since, else to the program's that had it.
void KeyboardArbiter::cardLeftBehind(xcb_window_t wentTo) {
    claim_.end();
    if (KeyboardWhereabouts::canTakeTheKeyboard(X11Display::connection(), wentTo)) lastProgram_ = wentTo;
    QTimer::singleShot(0, this, &KeyboardArbiter::checkStrayKeyboard);
}

// Once the events queued now are handled: a burst of them asks once.
void KeyboardArbiter::windowManagerActed() {
    if (!claim_.active() || claimAskQueued_) return;
    claimAskQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        claimAskQueued_ = false;
        claim_.windowManagerActed(presses_.count());
    });
}

// While the desktop is shown, the window manager has hidden the programs'
// windows: those it shows again when the mode ends are no program coming up.
void KeyboardArbiter::noteHiddenByShownDesktop() {
    xcb_connection_t* connection = X11Display::connection();
    const xcb_window_t root = X11Display::root(connection);
    if (X11Display::property32(connection, root, showingDesktopAtom_, XCB_ATOM_CARDINAL).value_or(0) == 0) return;
    hiddenByShownDesktop_.clear();
    XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr),
                                        &std::free);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (!KeyboardWhereabouts::isViewable(connection, children[i]) && !KeyboardWhereabouts::showsBareDesktop(connection, children[i]) &&
            !BrimletWindows::contains(connection, children[i]))
            hiddenByShownDesktop_.insert(children[i]);
}

bool KeyboardArbiter::isShownAgain(xcb_window_t window) const {
    return window != XCB_WINDOW_NONE && shownAgain_.contains(X11Display::topLevel(X11Display::connection(), window));
}

void KeyboardArbiter::checkStrayKeyboard() {
    if (switched_.keyboardMayHaveMoved(presses_.count())) return;
    xcb_connection_t* connection = X11Display::connection();
    const KeyboardWhereabouts::Reading reading = KeyboardWhereabouts::now(connection);
    // The popovers hold the keyboard by their grab, wherever the focus is.
    const bool popoverOpen = QApplication::activePopupWidget() != nullptr;
    if (reading.place != KeyboardWhereabouts::Place::nowhere && nowhereSinceChosen_) desktopChosen_ = false;
    switch (reading.place) {
    case KeyboardWhereabouts::Place::program:
        if (reading.window != lastProgram_) keyboardMoves_->follow(reading.window);
        lastProgram_ = reading.window;
        brimletHadIt_ = false;
        return;
    case KeyboardWhereabouts::Place::followsPointer: brimletHadIt_ = false; return;
    case KeyboardWhereabouts::Place::brimlet: {
        const QWidget* window = widgetOf(reading.window);
        if (window == nullptr) return;
        if (!takesNoKeyboard(window)) brimletHadIt_ = true;
        else if (!popoverOpen) giveBack(lastProgram_);
        return;
    }
    case KeyboardWhereabouts::Place::nowhere:
        nowhereSinceChosen_ = desktopChosen_;
        if (desktopChosen_ || popoverOpen) return;
        if (brimletHadIt_ || showsAWindowTakingNoKeyboard()) giveBack(lastProgram_);
        return;
    }
}

// To `window`, the program's window typed in, or, when it cannot have the
// keyboard any more, to the one the window manager would choose without
// Brimlet: the topmost. One the window manager hid behind a card as it came,
// as a tab over it, only the window manager can show again: it is asked to,
// once for each card shown, as a task bar would, and gives it the keyboard
// then; the card waits as a tab the user may bring forward.
void KeyboardArbiter::giveBack(xcb_window_t window) {
    xcb_connection_t* connection = X11Display::connection();
    if (!KeyboardWhereabouts::canTakeTheKeyboard(connection, window)) {
        if (mayShowTypedInAgain_ && isHiddenBehindOurs(connection, window)) {
            mayShowTypedInAgain_ = false;
            WindowActivation::requestProgramWindow(window);
            return;
        }
        window = KeyboardWhereabouts::topmostProgram(connection);
    }
    if (window == XCB_WINDOW_NONE) return;
    lastProgram_ = window;
    brimletHadIt_ = false;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

}  // namespace brimlet
