#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QTimer>
#include <QWidget>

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
// It never takes the keyboard from another program: it shows without asking
// to be activated, and keys reach it once the user clicks it or moves to it
// (while Brimlet itself has the keyboard, the card takes it). For a moment
// after it appears or gains the keyboard its buttons, Return and Escape take
// nothing, so that input already on its way cannot answer it. While it is up
// neither it nor a popover holds the pointer or the keyboard.
class ConsentDialogView : public QWidget {
    Q_OBJECT

public:
    using Answer = std::optional<AuthorizationStatus>;

    static constexpr int fixedWidth = 320;
    // How long its buttons wait after it appears or gains the keyboard.
    static constexpr std::chrono::milliseconds inputDelay{1000};

    ConsentDialogView(AuthorizationService service, std::function<void(Answer)> onAnswer);

    // Shows the dialog centred on the screen under the pointer and activates it.
    void present();
    // A new dialog, presented; it deletes itself once answered.
    static ConsentDialogView* open(AuthorizationService service, std::function<void(Answer)> onAnswer);

    bool opensOverPopover() const { return windowType() == Qt::Popup; }
    // Whether its buttons, Return and Escape answer now (the moment after it
    // appeared or gained the keyboard is over).
    bool takesInput() const { return isVisible() && !inputDelay_.isActive(); }
    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    StyledButton* allowButton() const { return allow_; }
    StyledButton* denyButton() const { return deny_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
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
    // A click on the card or a button while Brimlet has no keyboard gives it
    // the card, and starts the moment again.
    void takeTheKeyboardOnClick();
    // Whether `event`, sent to one of the buttons, must wait.
    bool buttonHoldsBack(QEvent* event);

    AuthorizationService service_;
    std::function<void(Answer)> onAnswer_;
    bool answered_ = false;
    PopupGrabRelease* grabRelease_ = nullptr;  // while shown
    QTimer inputDelay_;
    QLabel* title_;
    QLabel* message_;
    StyledButton* deny_;
    StyledButton* allow_;
};

}  // namespace brimlet
