/*
 * Builds a fixed-width, read-only column for one feature: a header with its icon and display name,
 * a caption, one entry per catalogue row, and a closing count line. Everything is built once in
 * the constructor from the catalogue, and nothing updates afterwards. makeEntry renders each row
 * as a symbol and a monospaced name, with the wrapped description below.
 */
#include "Views/Popover/MCPToolsPopover.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Views/Controls/FeatureIcon.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Models/FeaturePresentation.h"
#include "Views/Models/FeatureToolCatalog.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

MCPToolsPopover::MCPToolsPopover(BrimletFeature feature, QWidget* parent) : QWidget(parent), feature_(feature) {
    setObjectName(QStringLiteral("MCPToolsPopover"));
    // A fixed width lets long descriptions wrap instead of widening the popover.
    setFixedWidth(280);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setFixedSize(24, 24);
    icon->setPixmap(FeatureIcon::pixmap(feature_, 24, devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(ViewLabels::text(FeaturePresentation::displayName(feature_), ViewFonts::headline(QFont::Bold),
                                       ThemeColor::primary(), this));
    header->addStretch(1);
    column->addLayout(header);

    column->addWidget(ViewLabels::text(QStringLiteral("Available MCP Tools"), ViewFonts::subheadline(QFont::DemiBold),
                                       ThemeColor::secondary(), this));
    auto* entries = new QVBoxLayout();
    entries->setSpacing(8);
    // Entries follow the catalogue's order, one widget per row.
    for (const FeatureToolEntry& tool : featureToolCatalog(feature_)) entries->addWidget(makeEntry(tool.name, tool.description));
    column->addLayout(entries);

    // The count comes from FeatureToolCatalog::toolCount, not from the number of entries built
    // above.
    auto* count = ViewLabels::text(QString::asprintf("%lld", FeatureToolCatalog::toolCount(feature_)) +
                                       QStringLiteral(" tools available"),
                                   ViewFonts::caption(), ThemeColor::secondary(), this);
    count->setObjectName(QStringLiteral("toolCount"));
    column->addWidget(count);
}

QWidget* MCPToolsPopover::makeEntry(std::string_view name, std::string_view description) {
    auto* entry = new QWidget(this);
    // Naming each entry after its tool lets an entry be found by name.
    entry->setObjectName(QStringLiteral("tool:") + ViewLabels::fromUTF8(name));
    auto* lines = new QVBoxLayout(entry);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto* title = new QHBoxLayout();
    title->setSpacing(8);
    title->addWidget(ViewLabels::symbol(QStringLiteral("hammer.circle.fill"), 12, ThemeColor::primary(), entry));
    title->addWidget(ViewLabels::text(ViewLabels::fromUTF8(name), ViewFonts::monospaced(10, QFont::DemiBold), ThemeColor::primary(),
                                      entry));
    title->addStretch(1);
    lines->addLayout(title);
    auto* text = ViewLabels::text(ViewLabels::fromUTF8(description), ViewFonts::system(10), ThemeColor::secondary(), entry);
    // Wrapping keeps long descriptions within the fixed width.
    text->setWordWrap(true);
    // Inset 20 = the 12-point symbol plus the 8 spacing, so the description lines up under the
    // tool name.
    text->setContentsMargins(20, 0, 0, 0);
    lines->addWidget(text);
    return entry;
}

}  // namespace brimlet
