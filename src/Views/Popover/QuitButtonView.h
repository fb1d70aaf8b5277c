#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

namespace brimlet {

class BarIconButton;
class AnchoredPopover;
class StyledButton;

// The quit control of the popover's bar: an "xmark" tile that asks
// "Quit Brimlet?" in a popover; "Quit" ends the application 0.1 s later,
// "Not Now" or a click outside only closes the question.
class QuitButtonView : public QWidget {
    Q_OBJECT

public:
    static constexpr int terminationDelayMilliseconds = 100;

    explicit QuitButtonView(QWidget* parent = nullptr);
    ~QuitButtonView() override;

    bool oneTap() const { return oneTap_; }
    BarIconButton* button() const { return button_; }
    AnchoredPopover* confirmation() const { return confirmation_; }
    StyledButton* notNowButton() const { return notNow_; }
    StyledButton* quitButton() const { return quit_; }

    // What "Quit" finally calls; the application's quit by default.
    void setTerminator(std::function<void()> terminator) { terminator_ = std::move(terminator); }

private:
    void setOneTap(bool value);
    QWidget* makeConfirmation();

    BarIconButton* button_;
    AnchoredPopover* confirmation_;
    StyledButton* notNow_ = nullptr;
    StyledButton* quit_ = nullptr;
    bool oneTap_ = false;
    std::function<void()> terminator_;
};

}  // namespace brimlet
