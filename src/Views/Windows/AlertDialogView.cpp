/*
 * Implements the alert. The constructor builds the column of icon, title, message and one button
 * per label, and watches the opener's window. present() sizes, places and shows the alert. Every
 * way out (a button, Escape, Return, a close, the opener hiding) passes through finish() or
 * closeEvent. Both share finished_, so finished is emitted only once before the widget deletes
 * itself.
 */
#include "Views/Windows/AlertDialogView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "Platform/Desktop/CardAnswerGate.h"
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
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

constexpr int alertIconSide = 48;

// Decided once, at construction; a popup that opens later does not change the alert's window type.
Qt::WindowFlags alertWindowFlags() {
    if (QApplication::activePopupWidget() != nullptr) return Qt::Popup | Qt::FramelessWindowHint;
    return Qt::Dialog | Qt::FramelessWindowHint;
}

QLabel* alertIcon(QWidget* parent) {
    ShellResources::ensureLoaded();
    auto* label = new QLabel(parent);
    // The pixmap is requested at the parent's device pixel ratio, so the 48-pixel icon stays sharp
    // on high-density screens.
    label->setPixmap(QIcon(QStringLiteral(":/shell/AppIcon.svg"))
                         .pixmap(QSize(alertIconSide, alertIconSide), parent->devicePixelRatioF()));
    label->setFixedSize(alertIconSide, alertIconSide);
    return label;
}

// Only the default button gets the blue gradient style; every other button gets the plain solid
// style.
StyledButton* makeAlertButton(const QString& text, bool isDefault, QWidget* parent) {
    std::shared_ptr<const ButtonStyle> style;
    if (isDefault) style = std::make_shared<GradientButtonStyle>(GradientButtonConfiguration::blue());
    else style = std::make_shared<SolidButtonStyle>(SolidButtonConfiguration::plain());
    auto* button = new StyledButton(style, parent);
    button->setText(text);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

}  // namespace

AlertDialogView::AlertDialogView(const QString& title, const QString& message, const QStringList& buttons,
                                 QWidget* opener, int width)
    : QWidget(opener, alertWindowFlags()), openerWindow_(opener ? opener->window() : nullptr) {
    setObjectName(QStringLiteral("AlertDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setFixedWidth(width);
    // Only a dialog is made window modal here, and present() may lift that again.
    if (!isPopup()) setWindowModality(Qt::WindowModal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    column->addWidget(alertIcon(this), 0, Qt::AlignHCenter);
    title_ = new ThemedLabel(title, ViewFonts::headline(QFont::Bold));
    title_->setObjectName(QStringLiteral("alertTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    column->addWidget(title_);
    message_ = new ThemedLabel(message, ViewFonts::body(), ThemeColor::secondary());
    message_->setObjectName(QStringLiteral("alertMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    column->addWidget(message_);
    column->addSpacing(6);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        // The last index is the default: with two labels, index 1 is drawn blue and receives focus
        // in present().
        StyledButton* button = makeAlertButton(buttons[index], index == buttons.size() - 1, this);
        connect(button, &QAbstractButton::clicked, this, [this, index] { finish(static_cast<int>(index)); });
        // The Expanding policy together with stretch 1 gives every button an equal share of the
        // row.
        row->addWidget(button, 1);
        buttons_.append(button);
    }
    column->addLayout(row);
    // The filter lets eventFilter close the alert when that window hides or closes.
    if (openerWindow_ && openerWindow_ != this) openerWindow_->installEventFilter(this);
    fitHeight();
}

void AlertDialogView::setMessage(const QString& message) {
    message_->setText(message);
    fitHeight();
}

// A window's size hint wraps its lines at a width of its own choosing, not at
// the alert's: the height is asked for the width the alert has.
void AlertDialogView::fitHeight() {
    // Activating first brings the layout up to date with any new text before its height is read.
    layout()->activate();
    resize(width(), layout()->totalHeightForWidth(width()));
}

void AlertDialogView::present() {
    fitHeight();
    // A missing or hidden opener gives an invalid rect. Placement then falls to the target screen
    // and centres the alert on that screen's whole visible area.
    QRectF around = openerWindow_ && openerWindow_->isVisible() ? QRectF(openerWindow_->frameGeometry()) : QRectF();
    QScreen* screen = around.isValid() ? QGuiApplication::screenAt(around.center().toPoint()) : nullptr;
    if (screen == nullptr) screen = WindowPresenter::targetScreen();
    if (screen != nullptr) {
        const QRectF visible(screen->availableGeometry());
        if (!around.isValid()) around = visible;
        const QSizeF size(frameGeometry().size());
        const QRectF wanted(WindowPlacement::centredOrigin(around, size), size);
        move(WindowPlacement::originWithin(visible, wanted).toPoint());
    }
    // Only the user's own input in Brimlet, just now, brings an alert the
    // keyboard; one that comes otherwise (at the end of a wait) shows above
    // the others without it, and blocks no window (a modal one would be
    // activated).
    const bool asked = CardAnswerGate::userJustAsked();
    // Set before show(), because the attribute takes effect when the window is shown.
    setAttribute(Qt::WA_ShowWithoutActivating, !asked);
    if (!isPopup() && !asked) setWindowModality(Qt::NonModal);
    show();
    raise();
    if (!isPopup() && asked) activateWindow();
    // The default button takes focus, so Return and Space act on it.
    if (!buttons_.isEmpty()) buttons_.back()->setFocus();
}

void AlertDialogView::finish(int button) {
    // finished_ is set before the signal is emitted, so a slot that closes the alert reaches
    // closeEvent with the signal already sent.
    if (!finished_) {
        finished_ = true;
        emit finished(button);
    }
    // close() runs even on a repeat call; because of WA_DeleteOnClose, it leads to the widget's
    // deletion.
    close();
}

void AlertDialogView::paintEvent(QPaintEvent*) { DialogCard::paint(*this); }

void AlertDialogView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask depends on the widget's size, so it is renewed after every resize.
    DialogCard::updateMask(*this);
}

void AlertDialogView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish(noButton);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return presses the focused alert button, or the default when focus is elsewhere; click()
        // then follows the same finish() path as a mouse click.
        auto* focused = qobject_cast<StyledButton*>(focusWidget());
        if (focused == nullptr && !buttons_.isEmpty()) focused = buttons_.back();
        if (focused != nullptr) focused->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AlertDialogView::closeEvent(QCloseEvent* event) {
    if (!finished_) {
        finished_ = true;
        emit finished(noButton);
    }
    QWidget::closeEvent(event);
}

bool AlertDialogView::eventFilter(QObject* watched, QEvent* event) {
    // Only Hide and Close of the opener's window matter, and the event is still passed on
    // unfiltered.
    if (watched == openerWindow_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) close();
    return QWidget::eventFilter(watched, event);
}

}  // namespace brimlet
