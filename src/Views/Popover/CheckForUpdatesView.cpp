/*
 * Builds the update-check row on the StyledRowButton base: a leading symbol, a title block with
 * the reason label under it, and in one variant a trailing symbol after a stretch. The enabled
 * state follows values reported through the observer in UpdateCheckActions, and clicks forward to
 * its check action.
 */
#include "Views/Popover/CheckForUpdatesView.h"

#include <QVBoxLayout>

#include "Views/Controls/SymbolLabel.h"
#include "Views/Controls/ThemedLabel.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

CheckForUpdatesView::CheckForUpdatesView(UpdateCheckActions updates, bool showTrailingIcon,
                                         std::shared_ptr<const ButtonStyle> style, QWidget* parent)
    : StyledRowButton(std::move(style), parent), updates_(std::move(updates)) {
    // The label is made before the variant branch so both layouts place this same widget under the
    // title.
    reason_ = new ThemedLabel(QStringLiteral("No update feed configured"), ViewFonts::caption(), ThemeColor::secondary());
    reason_->setObjectName(QStringLiteral("updateReason"));
    // The reason sits under the title, so that neither is cut short in the narrow row.
    auto* titles = new QWidget();
    auto* stack = new QVBoxLayout(titles);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The variants differ in the leading symbol, the ellipsis on the title and the trailing
    // sparkles symbol.
    if (showTrailingIcon) {
        addItem(new SymbolLabel(QStringLiteral("arrow.triangle.2.circlepath.circle"), 16, ThemeColor::primary()));
        stack->addWidget(new ThemedLabel(QStringLiteral("Check for Updates"), ViewFonts::body()));
        stack->addWidget(reason_);
        addItem(titles);
        addStretch();
        addItem(new SymbolLabel(QStringLiteral("sparkles"), 16, ThemeColor::primary()));
    } else {
        addItem(new SymbolLabel(QStringLiteral("arrow.clockwise.circle"), 16, ThemeColor::primary()));
        stack->addWidget(new ThemedLabel(QStringLiteral("Check for Updates\u2026"), ViewFonts::body()));
        stack->addWidget(reason_);
        addItem(titles);
        addStretch();
    }
    reason_->setVisible(!updates_.feedConfigured);
    setToolTip(QStringLiteral("Check for available updates"));
    // The row starts disabled; without an observer nothing else calls setCanCheck, so it stays
    // disabled.
    setCanCheck(false);
    // Each value the observer reports goes straight to setCanCheck.
    if (updates_.observeCanCheck) updates_.observeCanCheck(this, [this](bool canCheck) { setCanCheck(canCheck); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // With no check action set, a click does nothing.
        if (updates_.checkForUpdates) updates_.checkForUpdates();
    });
}

// Keeps the flag read by canCheckForUpdates() and the widget's enabled state in step.
void CheckForUpdatesView::setCanCheck(bool canCheck) {
    canCheckForUpdates_ = canCheck;
    setEnabled(canCheck);
}

}  // namespace brimlet
