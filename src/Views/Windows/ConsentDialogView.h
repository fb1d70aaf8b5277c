#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/AuthorizationStatus.h"

class QLabel;

namespace brimlet {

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
class ConsentDialogView : public QWidget {
    Q_OBJECT

public:
    using Answer = std::optional<AuthorizationStatus>;

    static constexpr int fixedWidth = 320;

    ConsentDialogView(AuthorizationService service, std::function<void(Answer)> onAnswer);

    // Shows the dialog centred on the screen under the pointer and activates it.
    void present();
    // A new dialog, presented; it deletes itself once answered.
    static ConsentDialogView* open(AuthorizationService service, std::function<void(Answer)> onAnswer);

    bool opensOverPopover() const { return windowType() == Qt::Popup; }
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

private:
    void answer(Answer value);

    AuthorizationService service_;
    std::function<void(Answer)> onAnswer_;
    bool answered_ = false;
    QLabel* title_;
    QLabel* message_;
    StyledButton* deny_;
    StyledButton* allow_;
};

}  // namespace brimlet
