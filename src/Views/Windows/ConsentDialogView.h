#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QWidget>

#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/AuthorizationStatus.h"
#include "Platform/Privacy/AuthorizationStore.h"

class QKeyEvent;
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
// above it, so the popover stays and shows the new states (Escape, which a
// card not armed does not take, closes them then); otherwise it is a small
// window above the others.
//
// Only the user's deliberate input on it answers it (CardAnswerGate holds the
// rule): a click on a button once the card has been on screen a second and
// the pointer came onto it from outside; keys only once the card is armed by
// such a press or by the user's own ask for it. It opens away from the
// pointer. A card the user asked for takes the keyboard; any other shows
// without being activated, and says in one line how to answer it until it is
// armed. While it is up neither it nor a popover holds the pointer or the
// keyboard.
class ConsentDialogView : public QWidget {
    Q_OBJECT

public:
    using Answer = std::optional<AuthorizationStatus>;

    using Asker = AuthorizationStore::Asker;

    static constexpr int fixedWidth = 320;
    // How long the card is on screen before a click answers, and holds the
    // keyboard before a key does.
    static constexpr std::chrono::milliseconds inputDelay = CardAnswerGate::settleTime;

    // `asker`: who asked for the question; the user's own ask arms the card.
    ConsentDialogView(AuthorizationService service, Asker asker, std::function<void(Answer)> onAnswer);

    // Shows the dialog on the screen under the pointer, centred unless that
    // puts it under the pointer; one the user asked for takes the keyboard.
    void present();
    // A new dialog, presented; it deletes itself once answered.
    static ConsentDialogView* open(AuthorizationService service, Asker asker, std::function<void(Answer)> onAnswer);

    bool opensOverPopover() const { return windowType() == Qt::Popup; }
    // Whether it is armed and keys reach it now.
    bool holdsTheKeyboard() const { return gate_->holdsTheKeyboard(); }
    // Whether Return, Space and Escape answer now (it has held the keyboard
    // for the whole of its second).
    bool takesInput() const { return gate_->keysAnswer(); }
    const CardAnswerGate& answerGate() const { return *gate_; }
    // The line that says how to answer, shown until the card is armed.
    QLabel* hintLabel() const { return hint_; }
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
    // The keyboard moved: a key pressed before answers nothing.
    void forgetKeysDown();
    void showArmed(bool armed);
    // A key the card does not take, meant for the popovers beneath it.
    void leaveToPopoversBeneath(const QKeyEvent* event);
    // Whether `event`, sent to one of the buttons, must wait.
    bool buttonHoldsBack(QEvent* event);

    AuthorizationService service_;
    Asker asker_;
    std::function<void(Answer)> onAnswer_;
    CardAnswerGate* gate_;
    bool answered_ = false;
    bool returnDown_ = false;  // Return pressed while the card took input
    bool clickDown_ = false;   // a deliberate press on a button, not yet released
    PopupGrabRelease* grabRelease_ = nullptr;  // while shown
    QLabel* hint_;
    QLabel* title_;
    QLabel* message_;
    StyledButton* deny_;
    StyledButton* allow_;
};

}  // namespace brimlet
