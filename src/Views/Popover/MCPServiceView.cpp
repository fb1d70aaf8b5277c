/*
 * Builds the popover's service row and keeps it in step with both managers. refresh turns the
 * service state and the enabled features into a ServiceRowState, and display writes each of its
 * fields to a label, the spinner or the switch. A user toggle of the switch goes only to
 * `control_` through ServiceActions::spawnSwitch; the row then redraws once the managers report
 * their change. A press followed by a release inside the row emits detailsToggled.
 */
#include "Views/Popover/MCPServiceView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "Services/FeatureManager.h"
#include "Services/MCPServiceManager.h"
#include "Views/Controls/ProgressSpinner.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Controls/ToggleSwitch.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Models/ManagerServiceControl.h"
#include "Views/Models/ServiceActions.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {
// Shared by the initial symbol and display(), so the icon keeps one size when the state changes.
constexpr int statusSymbolSize = 14;
}  // namespace

// Delegates with a ManagerServiceControl over the same service manager, so the switch drives the
// real service.
MCPServiceView::MCPServiceView(MCPServiceManager& serviceManager, FeatureManager& featureManager, QWidget* parent)
    : MCPServiceView(serviceManager, featureManager, std::make_shared<ManagerServiceControl>(serviceManager), parent) {}

MCPServiceView::MCPServiceView(MCPServiceManager& serviceManager, FeatureManager& featureManager,
                               std::shared_ptr<ServiceControl> control, QWidget* parent)
    : QWidget(parent), serviceManager_(serviceManager), featureManager_(featureManager), control_(std::move(control)) {
    setObjectName(QStringLiteral("MCPServiceView"));
    buildLayout();
    RoundedBackgroundModifier::tile(12).apply(this);
    // Observers are registered after the widgets exist because refresh writes to them. The first
    // refresh fills the row before it is shown.
    serviceObserver_ = serviceManager_.onDidChange([this] { refresh(); });
    featureObserver_ = featureManager_.onDidChange([this] { refresh(); });
    refresh();
}

MCPServiceView::~MCPServiceView() {
    // Observer tokens are removed so a later manager change cannot reach a destroyed row.
    serviceManager_.removeObserver(serviceObserver_);
    featureManager_.removeObserver(featureObserver_);
}

QWidget* MCPServiceView::makeBadge() {
    // The "MCP" image, 16 × 16 in the background colour, padded 3 on a
    // primary-filled rounded tile of radius 8.
    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("mcpBadge"));
    badge->setFixedSize(22, 22);
    badge->setAlignment(Qt::AlignCenter);
    // The colour is resolved once against a default-constructed QPalette, so the badge keeps that
    // colour for its lifetime.
    badge->setPixmap(SymbolImage::pixmap(QStringLiteral("MCP"), 16, ThemeColor::windowBackground().resolve(QPalette()),
                                         devicePixelRatioF()));
    RoundedBackgroundModifier{8, ThemeColor::primary(0), 0, ThemeColor::primary(), false}.apply(badge);
    return badge;
}

void MCPServiceView::buildLayout() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    row->addWidget(makeBadge(), 0, Qt::AlignVCenter);

    auto* status = new QHBoxLayout();
    status->setSpacing(6);
    statusIcon_ = ViewLabels::symbol(QStringLiteral("stop.circle"), statusSymbolSize, ThemeColor::secondary(), this);
    statusIcon_->setObjectName(QStringLiteral("statusIcon"));
    // Empty until the first display() call sets the text.
    statusText_ = ViewLabels::text(QString(), ViewFonts::body(), ThemeColor::secondary(), this);
    statusText_->setObjectName(QStringLiteral("statusText"));
    separator_ = ViewLabels::text(QStringLiteral("•"), ViewFonts::body(), ThemeColor::secondary(), this);
    separator_->setObjectName(QStringLiteral("toolSeparator"));
    toolCount_ = ViewLabels::text(QString(), ViewFonts::body(), ThemeColor::secondary(), this);
    toolCount_->setObjectName(QStringLiteral("toolCount"));
    // The casts give the initializer list a single element type.
    for (QWidget* item : {static_cast<QWidget*>(statusIcon_), static_cast<QWidget*>(statusText_),
                          static_cast<QWidget*>(separator_), static_cast<QWidget*>(toolCount_)})
        status->addWidget(item, 0, Qt::AlignVCenter);
    row->addLayout(status);
    row->addStretch(1);

    spinner_ = new ProgressSpinner(0.3, this);
    spinner_->setObjectName(QStringLiteral("spinner"));
    row->addWidget(spinner_, 0, Qt::AlignVCenter);

    switch_ = new ToggleSwitch(this);
    switch_->setObjectName(QStringLiteral("serviceSwitch"));
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    // Only this user signal reaches the control; display() moves the switch through setOn.
    connect(switch_, &ToggleSwitch::toggledByUser, this, [this](bool on) { ServiceActions::spawnSwitch(control_, on); });

    auto* chevron = ViewLabels::symbol(QStringLiteral("chevron.right"), 12, ThemeColor::primary(), this);
    chevron->setObjectName(QStringLiteral("detailsChevron"));
    chevron->setFixedSize(24, 24);
    // The chevron has no handler of its own; the cursor only marks it as clickable.
    chevron->setCursor(Qt::PointingHandCursor);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

// Reads the state from `serviceManager_`, not from `control_`, even when a test control is passed
// in.
void MCPServiceView::refresh() { display(ServiceRowState::make(serviceManager_.state(), featureManager_.enabledFeatures())); }

void MCPServiceView::display(const ServiceRowState& row) {
    // Stored so rowState() returns exactly what is on screen.
    row_ = row;
    ViewLabels::setSymbol(statusIcon_, row.statusIcon, statusSymbolSize, row.statusColor);
    statusText_->setText(row.statusText);
    ViewLabels::setColor(statusText_, row.statusColor);
    statusText_->setToolTip(row.statusDetail);
    statusIcon_->setToolTip(row.statusDetail);
    // The separator and the tool count always show or hide together.
    separator_->setVisible(row.showsToolCount);
    toolCount_->setVisible(row.showsToolCount);
    toolCount_->setText(row.toolCountText);
    spinner_->setVisible(row.showsSpinner);
    switch_->setOn(row.switchOn);
    switch_->setEnabled(row.switchEnabled);
}

void MCPServiceView::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms a click; any other button disarms it.
    pressInside_ = event->button() == Qt::LeftButton;
    // Accepting keeps the press from reaching the parent widget.
    event->accept();
}

void MCPServiceView::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release inside the row. A press at (5, 5) dragged out
    // and released at (-3, 10) fails the contains test and emits nothing.
    const bool click = pressInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset on every release, so a later stray release cannot count as a click.
    pressInside_ = false;
    if (click) emit detailsToggled();
}

}  // namespace brimlet
