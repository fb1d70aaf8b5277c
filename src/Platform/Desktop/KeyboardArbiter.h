#pragma once

#include <cstdint>
#include <set>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <xcb/xcb.h>

#include "Platform/Desktop/DesktopPresses.h"
#include "Platform/Desktop/KeyboardClaim.h"
#include "Platform/Desktop/SwitchedProgram.h"

namespace brimlet {

class DesktopTrail;
class KeyboardMoveWatcher;
class StartedProgramWatcher;

// The one place that decides where Brimlet moves the keyboard, and when the
// user has left its popovers for another program. Brimlet moves it only
// where the user chose or the window manager would: never after the user
// went elsewhere since, never for the windows the window manager shows again
// because Brimlet ended the shown desktop, never undoing the user's own
// click. The watchers tell it what happened (the active window named, the
// focus taken, a program's window come up, the keyboard perhaps moved); it
// knows the user's own presses anywhere on the desktop, and decides:
// - the popovers close (and a press in Brimlet before no longer asks for a
//   window) when another program becomes active or takes the keyboard, but
//   not for a window shown again by the end of the shown desktop, nor when
//   the window manager names another window active because Brimlet's own
//   active window went, nor for a request to activate a window that the
//   window manager may refuse;
// - a program's window that comes up while the popovers are open, or one
//   made while they were open that comes up before the user pressed anything
//   since they closed, gets the keyboard: a program the user started there;
// - a keyboard the window manager leaves on a window of Brimlet's that takes
//   none, or on no window or a window of its own while such a window shows
//   (or just after Brimlet had it), goes back to the program's window that
//   had it, or else the topmost; unless the user's last click was on the
//   bare desktop, which is where they put it. A window the window manager
//   hid behind a card as it came (a tab over it) it is asked to show again;
// - a card the user's own press armed that has not got the keyboard yet is
//   asked for again as the window manager acts, until it has it, or the
//   user pressed anything since (KeyboardClaim);
// - a program's window the user went to over the open popovers keeps the
//   keyboard through what their closing makes the window manager do
//   (SwitchedProgram);
// - each card judges its arming from what the person did on the desktop
//   (DesktopTrail, which it hands each card); a card the person left since
//   the press that armed it gives the keyboard, should a request that came
//   late have brought it there, back to where they went.
// X11 only; elsewhere it does nothing. Main thread only.
class KeyboardArbiter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit KeyboardArbiter(QObject* parent = nullptr);
    ~KeyboardArbiter() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userWentElsewhere();
    // The user went to `program` (a program's window): over the open
    // popovers, it keeps the keyboard as they close.
    void userWentTo(xcb_window_t program);
    void otherWindowActivated(xcb_window_t active, xcb_window_t previous, bool previousWasBrimlets);
    void activationRequested(xcb_window_t window, bool namedActive);
    void otherProgramTookTheKeyboard(xcb_window_t focus);
    void programCameUp(xcb_window_t topLevel, xcb_window_t program, bool popoversWereOpen, bool madeWhileOpen);
    void userPressed(DesktopPresses::Press press);
    void rootPropertyChanged(xcb_atom_t atom);
    void noteHiddenByShownDesktop();
    bool isShownAgain(xcb_window_t window) const;
    void checkStrayKeyboard();
    void giveBack(xcb_window_t window);
    void cardAskedForTheKeyboard();
    void cardLeftBehind(xcb_window_t wentTo);
    void windowManagerActed();

    bool listening_ = false;
    StartedProgramWatcher* startedPrograms_ = nullptr;
    KeyboardMoveWatcher* keyboardMoves_ = nullptr;
    DesktopPresses presses_;
    DesktopTrail* trail_ = nullptr;
    xcb_atom_t showingDesktopAtom_ = XCB_ATOM_NONE;
    xcb_atom_t activeWindowAtom_ = XCB_ATOM_NONE;
    xcb_atom_t stackingAtom_ = XCB_ATOM_NONE;
    KeyboardClaim claim_;
    SwitchedProgram switched_;
    bool claimAskQueued_ = false;
    // The top-level windows hidden while the desktop is shown, and those of
    // them the window manager showed again, until the user's next press.
    std::set<xcb_window_t> hiddenByShownDesktop_;
    std::set<xcb_window_t> shownAgain_;
    // The program's window that last had the keyboard; whether a window of
    // Brimlet's that takes it had it since.
    xcb_window_t lastProgram_ = XCB_WINDOW_NONE;
    bool brimletHadIt_ = false;
    // Brimlet showed a window that takes no keyboard, and has not had the
    // window manager show again a program's window hidden behind it since.
    bool mayShowTypedInAgain_ = false;
    // The user's last click was on the bare desktop, and the keyboard has
    // not gone from no window to another since.
    bool desktopChosen_ = false;
    bool nowhereSinceChosen_ = false;
};

}  // namespace brimlet
