#include "Views/Windows/ConsentDialogView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWindow>

#include "Platform/Desktop/AllWorkspaces.h"
#include "Platform/Desktop/ConsentDialogPrompter.h"
#include "Platform/Desktop/PopupGrab.h"
#include "Platform/Desktop/PopupGrabRelease.h"
#include "Platform/Desktop/ShellResources.h"
#include "Platform/Desktop/WindowPlacement.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ThemedLabel.h"
#include "Views/Style/DialogCard.h"
#include "Views/Style/GradientButtonConfiguration.h"
#include "Views/Style/GradientButtonStyle.h"
#include "Views/Style/SolidButtonConfiguration.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

constexpr int iconSide = 48;
// The least distance between the pointer and a card that opens, with room
// for the frame and title bar the window manager puts around it, which are
// not known before it maps (a frame placed at the card's corner moves the
// card down by its title bar).
constexpr double pointerClearance = 24;
constexpr double frameAllowance = 40;

Qt::WindowFlags windowFlagsNow() {
    // Above an open popover a window of its own would close the popover
    // (popups end when another window takes the pointer); a popup stacks.
    if (QApplication::activePopupWidget() != nullptr) return Qt::Popup | Qt::FramelessWindowHint;
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

// Whether one of Brimlet's windows has the keyboard now.
bool brimletHasTheKeyboard() { return QGuiApplication::focusWindow() != nullptr; }

// The hint, until the card is armed; its room stays, so that nothing under
// the pointer moves as it goes.
QLabel* answerHint(QWidget* parent) {
    auto* hint = new ThemedLabel(QStringLiteral("Click a button to answer"), ViewFonts::caption(),
                                 ThemeColor::secondary());
    hint->setParent(parent);
    hint->setObjectName(QStringLiteral("consentHint"));
    hint->setAlignment(Qt::AlignCenter);
    QSizePolicy policy = hint->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    hint->setSizePolicy(policy);
    return hint;
}

bool isReturn(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

bool aCardIsShown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<ConsentDialogView*>(window) != nullptr) return true;
    return false;
}

// A card above a popover that holds the keyboard hands it back before it
// goes: left to the window system, the keyboard would fall to the desktop,
// the window manager would give it to another program, and the popovers
// would close for that program.
void handTheKeyboardToAPopoverUnder(const QWidget* card) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == card || !window->isVisible() || window->windowType() != Qt::Popup) continue;
        PopupGrab::focus(window);
        return;
    }
}

QLabel* applicationIcon(QWidget* parent) {
    ShellResources::ensureLoaded();
    const qreal ratio = parent->devicePixelRatioF();
    QPixmap image(QSize(iconSide, iconSide) * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(QStringLiteral(":/shell/AppIcon.svg")).render(&painter, QRectF(0, 0, iconSide, iconSide));
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(image);
    label->setFixedSize(iconSide, iconSide);
    return label;
}

}  // namespace

ConsentDialogView::ConsentDialogView(AuthorizationService service, Asker asker, std::function<void(Answer)> onAnswer)
    : QWidget(nullptr, windowFlagsNow()),
      service_(service),
      asker_(asker),
      onAnswer_(std::move(onAnswer)),
      gate_(new CardAnswerGate(this)) {
    setObjectName(QStringLiteral("ConsentDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown above the others without taking the keyboard from the program
    // the user types in (the window system is told not to focus it).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(ConsentDialogPrompter::title(service));
    setFixedWidth(fixedWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    column->addWidget(applicationIcon(this), 0, Qt::AlignHCenter);
    title_ = new ThemedLabel(ConsentDialogPrompter::title(service), ViewFonts::headline(QFont::Bold));
    title_->setObjectName(QStringLiteral("consentTitle"));
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    message_ = new ThemedLabel(ConsentDialogPrompter::message(service), ViewFonts::body(), ThemeColor::secondary());
    message_->setObjectName(QStringLiteral("consentMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    column->addWidget(message_);
    hint_ = answerHint(this);
    column->addWidget(hint_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    deny_ = new StyledButton(std::make_shared<SolidButtonStyle>(SolidButtonConfiguration::plain()), this);
    deny_->setObjectName(QStringLiteral("denyButton"));
    deny_->setText(QStringLiteral("Don't Allow"));
    allow_ = new StyledButton(std::make_shared<GradientButtonStyle>(GradientButtonConfiguration::blue()), this);
    allow_->setObjectName(QStringLiteral("allowButton"));
    allow_->setText(ConsentDialogPrompter::allowButtonText(service));
    for (StyledButton* button : {deny_, allow_}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setShowsFocusRing(true);
        button->installEventFilter(this);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);
    connect(deny_, &QAbstractButton::clicked, this, [this] { answer(AuthorizationStatus::denied); });
    connect(allow_, &QAbstractButton::clicked, this,
            [this] { answer(ConsentDialogPrompter::grantedStatus(service_)); });
    connect(gate_, &CardAnswerGate::secondRestarted, this, &ConsentDialogView::forgetKeysDown);
    connect(gate_, &CardAnswerGate::armedChanged, this, &ConsentDialogView::showArmed);
    adjustSize();
}

void ConsentDialogView::present() {
    adjustSize();
    if (QScreen* screen = WindowPresenter::targetScreen()) {
        const QRectF visible(screen->availableGeometry());
        const QSizeF size(frameGeometry().size());
        const QRectF centred(WindowPlacement::centredOrigin(visible, size), size);
        move(WindowPlacement::originAwayFrom(visible, centred, QCursor::pos(), pointerClearance + frameAllowance)
                 .toPoint());
    }
    // A workspace switch leaves no card behind.
    if (!opensOverPopover()) AllWorkspaces::place(this);
    show();
    raise();
    allow_->setFocus();
    // Only a card the user's own press asked for takes the keyboard.
    if (asker_ == Asker::user) gate_->askedByUser();
}

ConsentDialogView* ConsentDialogView::open(AuthorizationService service, Asker asker,
                                           std::function<void(Answer)> onAnswer) {
    auto* dialog = new ConsentDialogView(service, asker, std::move(onAnswer));
    dialog->present();
    return dialog;
}

void ConsentDialogView::answer(Answer value) {
    if (!answered_) {
        answered_ = true;
        if (onAnswer_) onAnswer_(value);
    }
    close();
}

void ConsentDialogView::paintEvent(QPaintEvent*) { DialogCard::paint(*this); }

void ConsentDialogView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DialogCard::updateMask(*this);
}

void ConsentDialogView::forgetKeysDown() {
    // A key press taken before stays without its click; a click under way
    // is the pointer's, which the keyboard moving does not touch.
    if (!clickDown_) {
        allow_->setDown(false);
        deny_->setDown(false);
    }
    returnDown_ = false;
}

void ConsentDialogView::showArmed(bool armed) {
    // Unarmed, a key taken before answers nothing once released.
    if (!armed) forgetKeysDown();
    hint_->setVisible(!armed);
    // The focus ring shows only on an armed card.
    allow_->update();
    deny_->update();
}

bool ConsentDialogView::buttonHoldsBack(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* press = static_cast<QMouseEvent*>(event);
        clickDown_ = press->button() == Qt::LeftButton &&
                     gate_->takePress(press->globalPosition().toPoint(), static_cast<std::uint32_t>(press->timestamp()));
        return !clickDown_;
    }
    // A press held back left the button up: its release clicks nothing.
    case QEvent::MouseButtonRelease: {
        const bool pressedHere = clickDown_;
        clickDown_ = false;
        return !pressedHere;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (gate_->pressCounts(key)) return false;
        leaveToPopoversBeneath(key);
        return true;
    }
    case QEvent::KeyRelease: return gate_->isRepeat(static_cast<QKeyEvent*>(event)) || !takesInput();
    default: return false;
    }
}

// A key the card does not take came, over the popovers, from them (Qt hands
// every key of its popups to the topmost): Escape closes them, as it does
// with no card over them. A card not armed goes along and comes back,
// unanswered, as a window of its own; an armed one, which the user is
// answering, keeps them open.
void ConsentDialogView::leaveToPopoversBeneath(const QKeyEvent* event) {
    if (opensOverPopover() && !gate_->isArmed() && event->matches(QKeySequence::Cancel))
        WindowPresenter::dismissPopovers();
}

bool ConsentDialogView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == allow_ || watched == deny_) return buttonHoldsBack(event);
    return QWidget::eventFilter(watched, event);
}

bool ConsentDialogView::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) gate_->restartSecond();
    return QWidget::event(event);
}

void ConsentDialogView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showArmed(gate_->isArmed());
    // Opened above a popover, the card joins its popups, whose grab would
    // keep every click and key of the desktop for Brimlet. Another popup
    // opening or closing moves the keyboard to or from the card.
    if (grabRelease_ == nullptr) {
        grabRelease_ = new PopupGrabRelease(this);
        connect(grabRelease_, &PopupGrabRelease::popupsChanged, gate_, &CardAnswerGate::restartSecond);
    }
}

void ConsentDialogView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    delete grabRelease_;
    grabRelease_ = nullptr;
    const bool hadTheKeyboard = windowHandle() != nullptr && QGuiApplication::focusWindow() == windowHandle();
    // The popovers left open grab the pointer and the keyboard again, so that
    // a click outside them closes them (and the grab keeps Brimlet active:
    // without a focus window the application would end every popup); with the
    // keyboard elsewhere by now, they close as such a click would have.
    QTimer::singleShot(0, qApp, [hadTheKeyboard] {
        QWidget* popup = QApplication::activePopupWidget();
        if (aCardIsShown() || popup == nullptr) return;
        if (hadTheKeyboard || brimletHasTheKeyboard()) {
            PopupGrab::restore();
        } else {
            WindowPresenter::closePopovers();
        }
    });
}

void ConsentDialogView::keyPressEvent(QKeyEvent* event) {
    // A key held down since before the card's second, repeating, or pressed
    // during it, answers nothing.
    if (!gate_->pressCounts(event)) {
        leaveToPopoversBeneath(event);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        answer(std::nullopt);
        return;
    }
    if (isReturn(event)) {
        returnDown_ = true;  // answers once released, as Space does
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConsentDialogView::keyReleaseEvent(QKeyEvent* event) {
    if (gate_->isRepeat(event) || !isReturn(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    const bool pressedHere = returnDown_;
    returnDown_ = false;
    if (!pressedHere || !takesInput()) return;
    // The focused button answers; with the focus elsewhere nothing does.
    QWidget* focused = focusWidget();
    if (focused == deny_ || focused == allow_) static_cast<StyledButton*>(focused)->click();
}

void ConsentDialogView::mousePressEvent(QMouseEvent* event) {
    // Above a popover the card sees every click on Brimlet's windows: one
    // outside it answers nothing and closes nothing, the popovers included.
    if (!rect().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    // A deliberate press arms the card and brings it the keyboard.
    (void)gate_->takePress(event->globalPosition().toPoint(), static_cast<std::uint32_t>(event->timestamp()));
    QWidget::mousePressEvent(event);
}

void ConsentDialogView::closeEvent(QCloseEvent* event) {
    if (!answered_) {
        // The user closing its window (the window system's close) declines
        // this time; any other close (a popup's click outside, closing every
        // popup) is no answer, and the question stays.
        if (!event->spontaneous()) {
            event->ignore();
            return;
        }
        answered_ = true;
        if (onAnswer_) onAnswer_(std::nullopt);
    }
    if (opensOverPopover() && PopupGrab::hasFocus(this)) handTheKeyboardToAPopoverUnder(this);
    QWidget::closeEvent(event);
}

}  // namespace brimlet
