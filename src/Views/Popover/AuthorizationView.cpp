/*
 * Shows the permission status as a single button and, on demand, an anchored popover listing each
 * permission. AuthorizationModel holds the flags and the show-authorization switch; the view
 * rebuilds its button only when the status variant changes, and syncPopover rebuilds the popover
 * content whenever the flags it last showed differ. Outside the status variant a click asks for
 * permissions, and in it a click toggles the popover. The model is rechecked on show, on app
 * activation while visible, and on each refresh tick while the popover is wanted.
 */
#include "Views/Popover/AuthorizationView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Platform/Desktop/AnchoredPopover.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/StyledRowButton.h"
#include "Views/Controls/SymbolLabel.h"
#include "Views/Controls/ThemedLabel.h"
#include "Views/Models/AuthorizationModel.h"
#include "Views/Models/PermissionRows.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/SolidButtonConfiguration.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ViewFonts.h"
#include "Views/Windows/AlertDialogView.h"

namespace brimlet {
namespace {

// The final return covers a value outside the enumerators, where the switch matches nothing.
ThemeColor tintColor(PermissionRows::Tint tint) {
    switch (tint) {
    case PermissionRows::Tint::primary: return ThemeColor::primary();
    case PermissionRows::Tint::secondary: return ThemeColor::secondary();
    case PermissionRows::Tint::orange: return ThemeColor(SystemColors::orange());
    case PermissionRows::Tint::blue: return ThemeColor(SystemColors::blue());
    }
    return ThemeColor::primary();
}

QString text(const std::string& value) { return QString::fromStdString(value); }

// The card shared by every row and the other-permissions box: 12-point corners, a faint one-point
// outline and no shadow, with only the fill varying.
RoundedBackgroundModifier card(ThemeColor fill) {
    return {.cornerRadius = 12, .strokeColor = ThemeColor::primary(0.1), .strokeWidth = 1, .fill = fill,
            .shadow = false};
}

// A plain (chrome-less) button holding a row; used for the Full Disk Access rows.
class PlainRowButton : public QAbstractButton {
public:
    explicit PlainRowButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The row layout decides the size, so the button is as tall as its contents; with no layout it
    // has no preferred size.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    // Draws nothing, so only the card background and the child labels show.
    void paintEvent(QPaintEvent*) override {}
};

void makeTransparentForClicks(QWidget* widget) {
    // Children ignore the mouse so a click anywhere on a row reaches the tile itself, which for a
    // PlainRowButton fires clicked.
    for (auto* child : widget->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The small "Request" of a refused row.
StyledButton* askAgainButton(std::function<void()> ask) {
    // A smaller plain button, 8-point corners with 8 horizontal and 3 vertical padding, to fit
    // beside the status text.
    SolidButtonConfiguration compact = SolidButtonConfiguration::plain();
    compact.cornerRadius = 8;
    compact.horizontalPadding = 8;
    compact.verticalPadding = 3;
    auto* button = new StyledButton(std::make_shared<SolidButtonStyle>(compact));
    button->setObjectName(QStringLiteral("askAgainButton"));
    button->setText(QStringLiteral("Request"));
    button->setLabelFont(ViewFonts::caption(QFont::Bold));
    // The button is the connection's context, so the lambda goes when the button is deleted.
    QObject::connect(button, &QAbstractButton::clicked, button, [ask = std::move(ask)] { ask(); });
    return button;
}

QWidget* statusRowWidget(const PermissionRows::StatusRow& row, const std::function<void()>& showHelp,
                         const std::function<void(AuthorizationService)>& askAgain) {
    QWidget* tile = nullptr;
    // Full Disk Access is recognised by its title; only that row becomes a button, and it opens
    // help only when opensFullDiskAccessPanel is set.
    if (row.title == "Full Disk Access") {
        auto* button = new PlainRowButton();
        if (row.opensFullDiskAccessPanel)
            QObject::connect(button, &QAbstractButton::clicked, [showHelp] { if (showHelp) showHelp(); });
        tile = button;
    } else {
        tile = new QWidget();
    }
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(new SymbolLabel(text(row.symbol), 16, ThemeColor::primary()));
    layout->addWidget(new ThemedLabel(text(row.title), ViewFonts::body(QFont::Bold)));
    layout->addStretch(1);
    layout->addWidget(new ThemedLabel(text(row.statusText), ViewFonts::body(), ThemeColor::secondary()));
    // A refused row's "Request" takes the place of its symbol: the row's width holds no more.
    if (!row.asksAgain) layout->addWidget(new SymbolLabel(text(row.statusSymbol), 16, tintColor(row.statusTint)));
    card(ThemeColor::controlBackground(0.6)).apply(tile);
    // Runs before the Request button is added, so that button alone in the row still receives
    // clicks.
    makeTransparentForClicks(tile);
    if (row.asksAgain) {
        tile->setObjectName(QStringLiteral("refusedRow:") + text(row.title));
        // The service is copied out of the optional, so the lambda holds its own value.
        layout->addWidget(askAgainButton([askAgain, service = *row.asksAgain] { askAgain(service); }));
    }
    return tile;
}

QWidget* otherPermissionsBox() {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    column->addWidget(new ThemedLabel(QStringLiteral("Other Permissions"), ViewFonts::caption(QFont::DemiBold),
                                      ThemeColor::secondary()));
    for (const auto& line : PermissionRows::otherPermissionLines())
        column->addWidget(new ThemedLabel(text(line), ViewFonts::system(9), ThemeColor::secondary(0.7)));
    card(ThemeColor::controlBackground(0.6)).apply(box);
    return box;
}

QWidget* requestRowWidget(const PermissionRows::RequestRow& row, const std::function<void()>& showHelp) {
    // Only the Full Disk Access request row is clickable, and a click opens the help.
    QWidget* tile = row.isFullDiskAccessButton ? new PlainRowButton() : new QWidget();
    if (row.isFullDiskAccessButton)
        QObject::connect(static_cast<PlainRowButton*>(tile), &QAbstractButton::clicked,
                         [showHelp] { if (showHelp) showHelp(); });
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(new SymbolLabel(text(row.symbol), 16, tintColor(row.rowTint)));
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(new ThemedLabel(text(row.title), ViewFonts::body(QFont::Bold)));
    if (row.subtitle) {
        // The popover's width leaves a long subtitle less than a line.
        auto* subtitle = new ThemedLabel(text(*row.subtitle), ViewFonts::system(9), ThemeColor::secondary());
        subtitle->setWordWrap(true);
        titles->addWidget(subtitle);
    }
    layout->addLayout(titles);
    layout->addStretch(1);
    layout->addWidget(new ThemedLabel(text(row.statusText), ViewFonts::caption(), tintColor(row.statusTextTint)));
    // The Full Disk Access row's trailing symbol is always secondary; other rows reuse their row
    // tint.
    const auto symbolTint = row.isFullDiskAccessButton ? PermissionRows::Tint::secondary : row.rowTint;
    layout->addWidget(new SymbolLabel(text(row.statusSymbol), 16, tintColor(symbolTint)));
    card(ThemeColor::windowBackground(0.8)).apply(tile);
    makeTransparentForClicks(tile);
    return tile;
}

}  // namespace

AuthorizationView::AuthorizationView(AuthorizationStore& store, const std::string& privacyDatabasePath,
                                     std::function<void()> showFullDiskAccessHelp, QWidget* parent)
    : QWidget(parent),
      showFullDiskAccessHelp_(std::move(showFullDiskAccessHelp)),
      model_(new AuthorizationModel(store, privacyDatabasePath, this)),
      popover_(new AnchoredPopover(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first button is built before any timer or signal is connected.
    rebuildButton();
    refreshTimer_.setInterval(refreshIntervalMilliseconds);
    connect(&refreshTimer_, &QTimer::timeout, this, &AuthorizationView::refreshTick);
    connect(model_, &AuthorizationModel::changed, this, [this] {
        // Only a change of variant rebuilds the button; popover content follows every change
        // through syncPopover.
        if (PermissionRows::buttonLabel(model_->flags()).statusVariant != statusVariantShown_) rebuildButton();
        syncPopover();
    });
    connect(model_, &AuthorizationModel::alertRequested, this, &AuthorizationView::showAlert);
    // Closing the popover by any means clears the model's switch, so the next click in the status
    // variant reopens it.
    connect(popover_, &AnchoredPopover::closed, this, [this] { model_->setShowAuthorization(false); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A fresh read on reactivation happens only while the view is on screen.
        if (state == Qt::ApplicationActive && isVisible()) model_->checkAuthorizations();
    });
}

// The popover goes first, while the model and the button it anchors to still exist; deleting it
// also removes it from this view's children, so it is not deleted twice.
AuthorizationView::~AuthorizationView() { delete popover_; }

void AuthorizationView::rebuildButton() {
    const auto label = PermissionRows::buttonLabel(model_->flags());
    statusVariantShown_ = label.statusVariant;
    // Deleting a null button_ on the first call does nothing; deleting the old one also takes it
    // out of the layout.
    delete button_;
    button_ = new StyledRowButton(std::make_shared<SolidButtonStyle>(SolidButtonConfiguration::plain()), this);
    // The status variant uses normal weight with a primary title and secondary trailing text;
    // otherwise both are bold with the colours swapped.
    const QFont::Weight weight = label.statusVariant ? QFont::Normal : QFont::Bold;
    button_->addItem(new SymbolLabel(text(label.leadingSymbol), 16, ThemeColor::primary()));
    button_->addItem(new ThemedLabel(text(label.title), ViewFonts::body(weight),
                                     label.statusVariant ? ThemeColor::primary() : ThemeColor::secondary()));
    button_->addStretch();
    button_->addItem(new ThemedLabel(text(label.trailingText), ViewFonts::body(weight),
                                     label.statusVariant ? ThemeColor::secondary() : ThemeColor::primary()));
    if (label.trailingSymbol) button_->addItem(new SymbolLabel(text(*label.trailingSymbol), 16, ThemeColor::primary()));
    layout()->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, &AuthorizationView::buttonPressed);
}

void AuthorizationView::buttonPressed() {
    // In the status variant a click toggles the popover; otherwise it asks for the missing
    // permissions.
    if (statusVariantShown_) model_->toggleShowAuthorization();
    else model_->requestAuthorizations();
}

QWidget* AuthorizationView::makePopoverContent() const {
    const PermissionFlags& flags = model_->flags();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    // All granted: 320-wide status rows, where a refused row can ask again, plus the
    // other-permissions box; otherwise 280-wide request rows with a heading and hint.
    if (flags.fullyGranted()) {
        content->setFixedWidth(320);
        AuthorizationModel* model = model_;
        // Captures the model pointer instead of this, so each row's callback depends only on the
        // model.
        const auto askAgain = [model](AuthorizationService service) { model->requestAccess(service); };
        for (const auto& row : PermissionRows::statusRows(flags))
            column->addWidget(statusRowWidget(row, showFullDiskAccessHelp_, askAgain));
        column->addWidget(otherPermissionsBox());
        return content;
    }
    content->setFixedWidth(280);
    auto* heading = new ThemedLabel(QStringLiteral("Required Permissions"), ViewFonts::headline());
    heading->setAlignment(Qt::AlignCenter);
    heading->setContentsMargins(0, 0, 0, 4);
    column->addWidget(heading);
    for (const auto& row : PermissionRows::requestRows(flags))
        column->addWidget(requestRowWidget(row, showFullDiskAccessHelp_));
    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // A plain HLine draws in the style sheet's colour, here gray at 80 of 255 alpha, about 31%.
    divider->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 80);"));
    column->addWidget(divider);
    auto* hint = new ThemedLabel(QStringLiteral("Click 'Request' to grant permissions"), ViewFonts::caption(),
                                 ThemeColor::secondary());
    hint->setAlignment(Qt::AlignCenter);
    hint->setContentsMargins(0, 4, 0, 0);
    column->addWidget(hint);
    return content;
}

void AuthorizationView::syncPopover() {
    if (!model_->showAuthorization()) {
        // With the switch off, an open popover is closed and nothing is built.
        if (popover_->isShown()) popover_->performClose();
        return;
    }
    // Skips the rebuild when the popover already shows content for the same flags, so a recheck
    // with no change leaves the widgets in place.
    if (popover_->isShown() && popover_->contentWidget() != nullptr && shownFlags_ == model_->flags()) return;
    // Stored before building, so the next comparison is against what is now shown.
    shownFlags_ = model_->flags();
    popover_->setContentWidget(makePopoverContent());
    if (!popover_->isShown()) {
        // Anchors to the button's global rectangle, opening on its trailing edge.
        QRect anchor(button_->mapToGlobal(QPoint(0, 0)), button_->size());
        popover_->showRelativeTo(anchor, PopoverPlacement::Edge::trailing);
    }
}

void AuthorizationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->checkAuthorizations();
    // Reads once on show; after that the timer rechecks only while the popover is wanted, and
    // hideEvent stops it.
    refreshTimer_.start();
}

void AuthorizationView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    refreshTimer_.stop();
}

void AuthorizationView::refreshTick() {
    if (model_->showAuthorization()) model_->checkAuthorizations();
}

void AuthorizationView::showAlert() {
    // While alert_ is set, a new request only updates the open dialog's message instead of opening
    // another.
    if (alert_) {
        alert_->setMessage(text(model_->alertMessage()));
        return;
    }
    auto* alert = new AlertDialogView(QStringLiteral("Authorization Request"), text(model_->alertMessage()),
                                      {QStringLiteral("OK")}, this);
    // Finishing the dialog tells the model to dismiss its alert.
    connect(alert, &AlertDialogView::finished, model_, &AuthorizationModel::dismissAlert);
    alert_ = alert;
    alert->present();
}

}  // namespace brimlet
