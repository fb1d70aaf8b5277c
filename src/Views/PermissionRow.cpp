/*
 * Builds a permission row: a symbol, the title over a state line reading granted or tap to grant,
 * then either a check mark painted with a vertical gradient or a Grant button that runs the
 * request callback. All state is fixed at construction.
 */
#include "Views/PermissionRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Views/ColorFromHex.h"
#include "Views/OnboardingButtons.h"
#include "Views/RoundedBackgroundModifier.h"
#include "Views/StyledButton.h"
#include "Views/SymbolImage.h"
#include "Views/SystemColors.h"
#include "Views/ViewFonts.h"
#include "Views/ViewLabels.h"

namespace brimlet {
namespace {

// The check mark filled with a top-to-bottom gradient from #55AAEF to blue.
QLabel* gradientCheckMark(QWidget* parent) {
    const int size = 20;
    const qreal ratio = parent->devicePixelRatioF();
    // Drawn in black only to serve as a shape mask; its colour never shows.
    QPixmap mask = SymbolImage::pixmap(QStringLiteral("checkmark.circle.fill"), size, Qt::black, ratio);
    QPixmap filled(mask.size());
    filled.setDevicePixelRatio(ratio);
    // A transparent canvas of the mask's pixel size and ratio, so painting works in points like
    // the mask.
    filled.fill(Qt::transparent);
    QPainter painter(&filled);
    QLinearGradient gradient(0, 0, 0, size);
    // If the hex string fails to parse, blue at 80% opacity becomes the top colour.
    gradient.setColorAt(0, colorFromHex(QStringLiteral("#55AAEF")).value_or(SystemColors::withOpacity(SystemColors::blue(), 0.8)));
    gradient.setColorAt(1, SystemColors::blue());
    // The gradient spans the 20-point height, filling the whole square before masking.
    painter.fillRect(QRectF(0, 0, size, size), gradient);
    // DestinationIn keeps the gradient only where the mask is opaque, scaled by its alpha, giving
    // the symbol's shape in the gradient's colours.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawPixmap(0, 0, mask);
    // The painter must end before the pixmap is handed to the label.
    painter.end();
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("grantedMark"));
    label->setPixmap(filled);
    return label;
}

}  // namespace

PermissionRow::PermissionRow(const QString& icon, const QString& title, bool isGranted, std::function<void()> onRequest,
                             QWidget* parent)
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
    auto* state = ViewLabels::text(isGranted ? QStringLiteral("Access granted") : QStringLiteral("Tap to grant access"),
                                   ViewFonts::caption(), ThemeColor::secondary(), this);
    state->setObjectName(QStringLiteral("permissionState"));
    texts->addWidget(state);
    row->addLayout(texts, 1);
    if (isGranted) {
        row->addWidget(gradientCheckMark(this));
    } else {
        auto* grant = OnboardingButtons::gradient(QStringLiteral("Grant"), GradientButtonConfiguration::blue(),
                                                  std::move(onRequest), this);
        grant->setObjectName(QStringLiteral("grantButton"));
        grant->setLabelFont(ViewFonts::subheadline(QFont::DemiBold));
        row->addWidget(grant);
    }
    RoundedBackgroundModifier{12, ThemeColor::primary(0.1), 1, ThemeColor::windowBackground(0.8), false}.apply(this);
}

}  // namespace brimlet
