#include "Views/Windows/ConsentDialogView.h"

#include <QApplication>
#include <QCloseEvent>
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
#include "Platform/Desktop/RecentUserInput.h"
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

Qt::WindowFlags windowFlagsNow() {
    // Above an open popover a window of its own would close the popover
    // (popups end when another window takes the pointer); a popup stacks.
    if (QApplication::activePopupWidget() != nullptr) return Qt::Popup | Qt::FramelessWindowHint;
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

// Whether one of Brimlet's windows has the keyboard now.
bool brimletHasTheKeyboard() { return QGuiApplication::focusWindow() != nullptr; }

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

ConsentDialogView::ConsentDialogView(AuthorizationService service, std::function<void(Answer)> onAnswer)
    : QWidget(nullptr, windowFlagsNow()), service_(service), onAnswer_(std::move(onAnswer)) {
    setObjectName(QStringLiteral("ConsentDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown above the others without taking the keyboard from the program
    // the user types in (the window system is told not to focus it).
    setAttribute(Qt::WA_ShowWithoutActivating);
    inputDelay_.setSingleShot(true);
    inputDelay_.setInterval(inputDelay);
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
    column->addSpacing(6);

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
    // Any move of the keyboard, to the card, away from it or between other
    // windows, starts its second again. The user moving to the card gives it
    // the keyboard; moving to another program takes it away.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (!isVisible()) return;
        if (focus == nullptr) keyboardGiven_ = false;
        else if (focus == windowHandle()) keyboardGiven_ = true;
        holdInput();
    });
    adjustSize();
}

void ConsentDialogView::present() {
    adjustSize();
    if (QScreen* screen = WindowPresenter::targetScreen()) {
        const QPointF origin =
            WindowPlacement::centredOrigin(QRectF(screen->availableGeometry()), QSizeF(frameGeometry().size()));
        move(origin.toPoint());
    }
    // The keyboard is taken only when the user's own input in Brimlet just
    // asked for the card (a click on Request), and only from Brimlet itself.
    // Above a popover it was the popover's, through the grab the card lets
    // go; the window manager manages no popup, so the card takes the focus
    // itself.
    const bool takeTheKeyboard = RecentUserInput::shared().justNow() && brimletHasTheKeyboard();
    keyboardGiven_ = takeTheKeyboard;
    // A workspace switch leaves no card behind.
    if (!opensOverPopover()) AllWorkspaces::place(this);
    show();
    raise();
    if (takeTheKeyboard && opensOverPopover()) PopupGrab::focus(this);
    else if (takeTheKeyboard) WindowPresenter::bringToFront(this);
    allow_->setFocus();
}

ConsentDialogView* ConsentDialogView::open(AuthorizationService service, std::function<void(Answer)> onAnswer) {
    auto* dialog = new ConsentDialogView(service, std::move(onAnswer));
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

bool ConsentDialogView::holdsTheKeyboard() const {
    QWindow* focus = QGuiApplication::focusWindow();
    if (!keyboardGiven_ || focus == nullptr || windowHandle() == nullptr) return false;
    // Keys go to the topmost popup, whichever of Brimlet's windows has the
    // focus (a popover under a card may take the focus back as it opens).
    QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr ? popup == this : focus == windowHandle();
}

void ConsentDialogView::holdInput() {
    inputDelay_.start();
    // A press taken before stays without its click.
    allow_->setDown(false);
    deny_->setDown(false);
    returnDown_ = false;
}

// A click on the card while it does not hold the keyboard only brings it the
// keyboard, which starts its second.
bool ConsentDialogView::takeTheKeyboardOnClick() {
    if (holdsTheKeyboard()) return false;
    keyboardGiven_ = true;
    if (opensOverPopover()) PopupGrab::focus(this);
    else activateWindow();
    holdInput();
    return true;
}

bool ConsentDialogView::buttonHoldsBack(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return takeTheKeyboardOnClick() || !takesInput();
    // A press held back left the button up: its release clicks nothing.
    case QEvent::MouseButtonRelease: return !takesInput();
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return repeats_.isRepeat(static_cast<QKeyEvent*>(event)) || !takesInput();
    default: return false;
    }
}

bool ConsentDialogView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == allow_ || watched == deny_) return buttonHoldsBack(event);
    return QWidget::eventFilter(watched, event);
}

bool ConsentDialogView::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) holdInput();
    return QWidget::event(event);
}

void ConsentDialogView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    holdInput();
    // Opened above a popover, the card joins its popups, whose grab would
    // keep every click and key of the desktop for Brimlet. Another popup
    // opening or closing moves the keyboard to or from the card.
    if (grabRelease_ == nullptr) {
        grabRelease_ = new PopupGrabRelease(this);
        connect(grabRelease_, &PopupGrabRelease::popupsChanged, this, &ConsentDialogView::holdInput);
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
    // A key held down since before the card's second, repeating, answers nothing.
    if (repeats_.isRepeat(event) || !takesInput()) {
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
    if (repeats_.isRepeat(event) || !isReturn(event)) {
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
    (void)takeTheKeyboardOnClick();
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
