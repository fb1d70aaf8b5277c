/*
 * Builds one permission row: a symbol, the title over a state line, then either a gradient check
 * mark or a Grant button that runs the request callback. The state is fixed at construction and
 * nothing updates it later, so a changed permission needs a new row.
 */
#include "Views/Onboarding/PermissionRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Views/Controls/GradientCheckMark.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Onboarding/OnboardingButtons.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

// The granted mark.
QLabel* gradientCheckMark(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("grantedMark"));
    // Uses the parent's device pixel ratio so the mark is drawn at the screen's density.
    label->setPixmap(GradientCheckMark::pixmap(parent->devicePixelRatioF()));
    return label;
}

// The line under the title; a refusal reads as the options' popovers show it.
QString stateText(bool isGranted, bool isRefused) {
    // Granted wins over refused, so a row passed both reads as granted.
    if (isGranted) return QStringLiteral("Access granted");
    return isRefused ? QStringLiteral("Not Granted") : QStringLiteral("Tap to grant access");
}

}  // namespace

PermissionRow::PermissionRow(const QString& icon, const QString& title, bool isGranted, bool isRefused,
                             std::function<void()> onRequest, QWidget* parent)
    : QWidget(parent), isGranted_(isGranted) {
    setObjectName(QStringLiteral("permissionRow:") + title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto* symbol = ViewLabels::symbol(icon, 24, ThemeColor::primary(), this);
    symbol->setFixedWidth(32);
    row->addWidget(symbol);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(ViewLabels::text(title, ViewFonts::body(QFont::DemiBold), ThemeColor::primary(), this));
    auto* state = ViewLabels::text(stateText(isGranted, isRefused), ViewFonts::caption(), ThemeColor::secondary(), this);
    state->setObjectName(QStringLiteral("permissionState"));
    texts->addWidget(state);
    row->addLayout(texts, 1);
    if (isGranted) {
        row->addWidget(gradientCheckMark(this));
    } else {
        // onRequest moves into the button only when one is shown; a granted row has no control to
        // call it.
        auto* grant = OnboardingButtons::gradient(QStringLiteral("Grant"), GradientButtonConfiguration::blue(),
                                                  std::move(onRequest), this);
        grant->setObjectName(QStringLiteral("grantButton"));
        grant->setLabelFont(ViewFonts::subheadline(QFont::DemiBold));
        row->addWidget(grant);
    }
    // A 12-point rounded card with a faint one-point outline over a mostly opaque window-coloured
    // fill, without shadow.
    RoundedBackgroundModifier{12, ThemeColor::primary(0.1), 1, ThemeColor::windowBackground(0.8), false}.apply(this);
}

}  // namespace brimlet
