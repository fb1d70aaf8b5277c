/*
 * Builds a feature group's tool list panel: a header with the group's icon, display name and tool
 * count, and below it one entry per catalogue row in a fixed-width list inside a scroll area. The
 * list is laid out at its natural height first. The scroll area is then sized to that height,
 * capped at maximumListHeight, and widened by the thin scroll bar only when the cap applies.
 * Object names on the name, the count, the list and each entry ("tool:" plus the tool's name) let
 * these widgets be found by name.
 */
#include "Views/Popover/ToolsDetailsPopover.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Views/Controls/FeatureIcon.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Models/FeaturePresentation.h"
#include "Views/Models/FeatureToolCatalog.h"
#include "Views/Style/ThinScrollBars.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

constexpr int listWidth = 300;

QLabel* twoLineLabel(const QString& text, const QFont& font, const ThemeColor& color) {
    auto* label = ViewLabels::text(text, font, color);
    label->setWordWrap(true);
    // Capping the height at two line spacings stops a wrapped description after two lines; any
    // further text is clipped, not elided.
    label->setMaximumHeight(2 * QFontMetrics(font).lineSpacing());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

ToolsDetailsPopover::ToolsDetailsPopover(BrimletFeature feature, QWidget* parent) : QWidget(parent), feature_(feature) {
    setObjectName(QStringLiteral("ToolsDetailsPopover"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(makeList());
}

QWidget* ToolsDetailsPopover::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* icon = new QLabel(header);
    icon->setFixedSize(48, 48);
    // The pixmap is requested at the widget's device pixel ratio so the icon stays sharp on
    // high-density screens; its size of 48 matches the label's fixed size.
    icon->setPixmap(FeatureIcon::pixmap(feature_, 48, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* name = ViewLabels::text(FeaturePresentation::displayName(feature_), ViewFonts::headline(QFont::Bold),
                                  ThemeColor::primary(), header);
    name->setObjectName(QStringLiteral("featureName"));
    // The count is written as a decimal number, so a catalogue count of 12 reads "12 tools total".
    auto* count = ViewLabels::text(QString::asprintf("%lld", FeatureToolCatalog::toolCount(feature_)) +
                                       QStringLiteral(" tools total"),
                                   ViewFonts::caption(), ThemeColor::secondary(), header);
    count->setObjectName(QStringLiteral("toolCount"));
    texts->addWidget(name);
    texts->addWidget(count);
    row->addLayout(texts);
    row->addStretch(1);
    return header;
}

QWidget* ToolsDetailsPopover::makeList() {
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(6);
    for (const FeatureToolEntry& tool : featureToolCatalog(feature_)) {
        auto* entry = new QWidget(list);
        entry->setObjectName(QStringLiteral("tool:") + ViewLabels::fromUTF8(tool.name));
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 2, 0, 2);
        lines->setSpacing(2);
        lines->addWidget(ViewLabels::text(ViewLabels::fromUTF8(tool.name), ViewFonts::monospaced(10, QFont::DemiBold),
                                          ThemeColor::primary()));
        lines->addWidget(twoLineLabel(ViewLabels::fromUTF8(tool.description), ViewFonts::system(10), ThemeColor::secondary()));
        column->addWidget(entry);
    }
    // The width is fixed before adjustSize so the word-wrapped labels compute their heights at 300
    // pixels; the sizeHint read below is then the real list height.
    list->setFixedWidth(listWidth);
    list->adjustSize();

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("toolList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ThinScrollBars::apply(scroll);
    scroll->setWidget(list);
    // Not resizable: the list keeps its own size and the scroll area only shows a window onto it.
    scroll->setWidgetResizable(false);
    // Neither the viewport nor the list fills its background, so the surface painted behind the
    // popover shows through.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    const int listHeight = list->sizeHint().height();
    // Example: a list 400 high exceeds 280, so the area is 280 high and 300 plus
    // ThinScrollBars::width wide; a list 200 high gives a 200-high, 300-wide area with no room
    // kept for a bar.
    const bool scrolls = listHeight > maximumListHeight;
    scroll->setFixedHeight(qMin(listHeight, maximumListHeight));
    scroll->setFixedWidth(listWidth + (scrolls ? ThinScrollBars::width : 0));
    return scroll;
}

}  // namespace brimlet
