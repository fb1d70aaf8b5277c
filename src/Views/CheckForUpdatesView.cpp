/*
 * Builds the update row from icons and labels in one of two layouts, and ties it to the updater. A
 * reason label is shown when the updater has no feed URL. The updater's can-check flag enables or
 * disables the row, and a click asks the updater to check.
 */
#include "Views/CheckForUpdatesView.h"

#include "App/Updater.h"
#include "Views/SymbolLabel.h"
#include "Views/ThemedLabel.h"
#include "Views/ViewFonts.h"

namespace brimlet {

CheckForUpdatesView::CheckForUpdatesView(Updater& updater, bool showTrailingIcon,
                                         std::shared_ptr<const ButtonStyle> style, QWidget* parent)
    : StyledRowButton(std::move(style), parent), updater_(updater) {
    // Created before the branch so that both layouts add the same reason label.
    reason_ = new ThemedLabel(QStringLiteral("No update feed configured"), ViewFonts::caption(), ThemeColor::secondary());
    reason_->setObjectName(QStringLiteral("updateReason"));
    if (showTrailingIcon) {
        addItem(new SymbolLabel(QStringLiteral("arrow.triangle.2.circlepath.circle"), 16, ThemeColor::primary()));
        addItem(new ThemedLabel(QStringLiteral("Check for Updates"), ViewFonts::body()));
        addStretch();
        addItem(reason_);
        addItem(new SymbolLabel(QStringLiteral("sparkles"), 16, ThemeColor::primary()));
    } else {
        addItem(new SymbolLabel(QStringLiteral("arrow.clockwise.circle"), 16, ThemeColor::primary()));
        addItem(new ThemedLabel(QStringLiteral("Check for Updates\u2026"), ViewFonts::body()));
        addStretch();
        addItem(reason_);
    }
    // Set only here, so the label's visibility reflects the feed URL at construction time.
    reason_->setVisible(updater_.feedURL().empty());
    setToolTip(QStringLiteral("Check for available updates"));
    // The initial state is read directly; later changes arrive through the signal connected below.
    setCanCheck(updater_.canCheckForUpdates());
    connect(&updater_, &Updater::canCheckForUpdatesChanged, this, &CheckForUpdatesView::setCanCheck);
    connect(this, &QAbstractButton::clicked, &updater_, &Updater::checkForUpdates);
}

void CheckForUpdatesView::setCanCheck(bool canCheck) {
    canCheckForUpdates_ = canCheck;
    setEnabled(canCheck);
}

}  // namespace brimlet
