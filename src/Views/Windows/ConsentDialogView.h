#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QTimer>
#include <QWidget>

#include "Platform/Desktop/KeyRepeatDetector.h"
#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/AuthorizationStatus.h"

class QLabel;

namespace brimlet {

class PopupGrabRelease;
class StyledButton;

// The consent question for one kind of data, as a window of Brimlet's own:
// the app icon, a title, which data and what for, and "Don't Allow" beside
// the allow button. Only the card answers it, once: the granted status for
// allow, denied for "Don't Allow", none (declined this time) for Escape or
// its window closed by the user. A click outside it changes nothing, and no
// other close ends it. Return and Space press the focused button, which
// shows a focus ring; the allow button has the focus at first. Opened while
// a popover shows (the options panel that asked), it opens as a popover
// above it, so the popover stays and shows the new states; otherwise it is a
// small window above the others.
//
// It takes the keyboard only when the user's own input in Brimlet just asked
// for it (a click on Request, with Brimlet holding the keyboard); otherwise it
// shows without being activated, and keys reach it once the user clicks it or
// moves to it. A click on it while it does not hold the keyboard only brings
// it the keyboard, popover or not. Its buttons, Return, Space and Escape
// answer only a press that starts once the card has held the keyboard for one
// unbroken second, released on it; any move of the keyboard (to or from the
// card, an alert, a popover) starts the second again, and an auto-repeated
// key answers nothing. While it is up neither it nor a popover holds the
// pointer or the keyboard.
class ConsentDialogView : public QWidget {
    Q_OBJECT

public:
    using Answer = std::optional<AuthorizationStatus>;

    static constexpr int fixedWidth = 320;
    // How long the card holds the keyboard before its buttons answer.
    static constexpr std::chrono::milliseconds inputDelay{1000};

    ConsentDialogView(AuthorizationService service, std::function<void(Answer)> onAnswer);

    // Shows the dialog centred on the screen under the pointer and activates it.
    void present();
    // A new dialog, presented; it deletes itself once answered.
    static ConsentDialogView* open(AuthorizationService service, std::function<void(Answer)> onAnswer);

    bool opensOverPopover() const { return windowType() == Qt::Popup; }
    // Whether it holds the keyboard now: it was given the keyboard (the user
    // asked for it, clicked it or moved to it, and has not moved to another
    // program since), and keys reach it (no popup above it, and it is the
    // focus window unless it is the topmost popup itself).
    bool holdsTheKeyboard() const;
    // Whether its buttons, Return and Escape answer now (it has held the
    // keyboard for the whole of its second).
    bool takesInput() const { return isVisible() && holdsTheKeyboard() && !inputDelay_.isActive(); }
    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    StyledButton* allowButton() const { return allow_; }
    StyledButton* denyButton() const { return deny_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(Answer value);
    // Starts the moment in which the buttons take nothing, again.
    void holdInput();
    // A click on the card or a button while the card does not hold the
    // keyboard gives it the keyboard and starts the second again; answers
    // whether it did.
    bool takeTheKeyboardOnClick();
    // Whether `event`, sent to one of the buttons, must wait.
    bool buttonHoldsBack(QEvent* event);

    AuthorizationService service_;
    std::function<void(Answer)> onAnswer_;
    bool answered_ = false;
    bool keyboardGiven_ = false;
    bool returnDown_ = false;  // Return pressed while the card took input
    KeyRepeatDetector repeats_;
    PopupGrabRelease* grabRelease_ = nullptr;  // while shown
    QTimer inputDelay_;
    QLabel* title_;
    QLabel* message_;
    StyledButton* deny_;
    StyledButton* allow_;
};

}  // namespace brimlet
