/*
 * Builds the bar's quit tile and its confirmation popover. Every way of opening or closing the
 * question goes through setOneTap, so the tile's click, "Not Now" and "Quit" all pass through it.
 * oneTap_ records whether the question should be up, and the popover's closed signal resets it, so
 * a close by any other route leaves no stale state. Quitting is put off by a single-shot timer and
 * runs through the replaceable terminator.
 */
#include "Views/Popover/QuitButtonView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Desktop/AnchoredPopover.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/SymbolLabel.h"
#include "Views/Controls/ThemedLabel.h"
#include "Views/Popover/BarIconButton.h"
#include "Views/Style/GradientButtonConfiguration.h"
#include "Views/Style/GradientButtonStyle.h"
#include "Views/Style/SolidButtonConfiguration.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

QuitButtonView::QuitButtonView(QWidget* parent)
    : QWidget(parent), button_(new BarIconButton(QStringLiteral("xmark"), this)), confirmation_(new AnchoredPopover(this)),
      terminator_([] { QCoreApplication::quit(); }) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
    button_->setToolTip(QStringLiteral("Quit Brimlet"));
    confirmation_->setContentWidget(makeConfirmation());
    connect(button_, &QAbstractButton::clicked, this, [this] { setOneTap(true); });
    // closed fires however the popover goes away, including performClose from setOneTap(false), so
    // oneTap_ is false after every close.
    connect(confirmation_, &AnchoredPopover::closed, this, [this] { oneTap_ = false; });
}

QuitButtonView::~QuitButtonView() { delete confirmation_; }

void QuitButtonView::setOneTap(bool value) {
    oneTap_ = value;
    // The isShown checks keep a second click on the tile from reopening an open question, and keep
    // a close request from reaching a popover that is already shut.
    if (value && !confirmation_->isShown()) {
        // The popover is placed in screen coordinates, so the anchor is the tile's own rectangle
        // mapped to global space.
        QRect anchor(button_->mapToGlobal(QPoint(0, 0)), button_->size());
        confirmation_->showRelativeTo(anchor);
    } else if (!value && confirmation_->isShown()) {
        confirmation_->performClose();
    }
}

QWidget* QuitButtonView::makeConfirmation() {
    // The content is created without a parent and handed to the popover through setContentWidget.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto* title = new QHBoxLayout();
    title->setSpacing(6);
    title->addWidget(new SymbolLabel(QStringLiteral("bell"), 14, ThemeColor::primary()));
    title->addWidget(new ThemedLabel(QStringLiteral("Quit Brimlet?"), ViewFonts::headline()));
    title->addStretch(1);
    column->addLayout(title);
    column->addWidget(new ThemedLabel(QStringLiteral("The Brimlet MCP service will be terminated soon!"),
                                      ViewFonts::caption(), ThemeColor::secondary()));

    SolidButtonConfiguration notNowLook = SolidButtonConfiguration::plain();
    notNowLook.verticalPadding = 8;
    notNow_ = new StyledButton(std::make_shared<SolidButtonStyle>(notNowLook));
    notNow_->setText(QStringLiteral("Not Now"));
    quit_ = new StyledButton(std::make_shared<GradientButtonStyle>(GradientButtonConfiguration::pink()));
    quit_->setText(QStringLiteral("Quit"));
    quit_->setLabelFont(ViewFonts::body(QFont::DemiBold));
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(notNow_);
    buttons->addWidget(quit_);
    column->addLayout(buttons);

    connect(notNow_, &QAbstractButton::clicked, this, [this] { setOneTap(false); });
    connect(quit_, &QAbstractButton::clicked, this, [this] {
        // The question closes first, so the popover is gone before the terminator runs 100 ms
        // later.
        setOneTap(false);
        // The timer's context is this view, so if the view is destroyed during the delay, Qt drops
        // the call and the terminator never runs.
        QTimer::singleShot(terminationDelayMilliseconds, this, [this] { terminator_(); });
    });
    return content;
}

}  // namespace brimlet
