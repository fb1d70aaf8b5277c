/*
 * Builds the popover's details page from a scroll area of CleanFeatureCard widgets, one per
 * feature, with a header bar that is not part of the layout but laid over the top of the scroll
 * area. Both managers' change notifications call refresh, which re-reads each card's switch and
 * decides which header buttons show. The destructor removes those observers, so both managers must
 * outlive the page. On every show, the cards fade in one after another through opacity effects; on
 * every hide they are reset to transparent, ready for the next show.
 */
#include "Views/Popover/MCPServiceDetailsView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QSequentialAnimationGroup>

#include "Platform/Desktop/AnchoredPopover.h"
#include "Services/FeatureManager.h"
#include "Services/MCPServiceManager.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Models/ManagerServiceControl.h"
#include "Views/Models/ServiceActions.h"
#include "Views/Onboarding/CleanFeatureCard.h"
#include "Views/Popover/MCPURLCopyButton.h"
#include "Views/Style/GradientButtonStyle.h"
#include "Views/Style/HeaderButtonStyle.h"
#include "Views/Style/MaterialBar.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/ThinScrollBars.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

// The header is laid over the scroll area, so the card column gets this much extra top margin and
// its first card starts below the header.
constexpr int headerOverlap = 48;
// Delay added per card index: the fourth card (index 3) waits 150 ms.
constexpr int entranceStepMilliseconds = 50;
// Length of each card's fade. With the step above, the fourth card is fully shown at 150 + 400 =
// 550 ms.
constexpr int entranceMilliseconds = 400;

std::shared_ptr<const ButtonStyle> backButtonStyle() {
    // The shared tile look with corner radius 8 on the window background at 60 %; plain.
    SolidButtonConfiguration configuration = SolidButtonConfiguration::plain();
    configuration.cornerRadius = 8;
    configuration.horizontalPadding = 5;
    configuration.verticalPadding = 5;
    configuration.backgroundColor = ThemeColor::windowBackground(0.6);
    configuration.pressedScale = 1;
    return std::make_shared<SolidButtonStyle>(configuration);
}

// Wraps `widget` in a slot with the given margins, so hiding the slot removes
// the padding together with the widget.
QWidget* paddedSlot(QWidget* widget, QMargins margins, QWidget* parent) {
    // addWidget moves `widget` into the slot, so hiding the slot hides the widget and its margins
    // together.
    auto* slot = new QWidget(parent);
    auto* layout = new QHBoxLayout(slot);
    layout->setContentsMargins(margins);
    layout->addWidget(widget);
    return slot;
}

}  // namespace

// Delegates with a ManagerServiceControl built over the same service manager.
MCPServiceDetailsView::MCPServiceDetailsView(MCPServiceManager& serviceManager, FeatureManager& featureManager,
                                             QWidget* parent)
    : MCPServiceDetailsView(serviceManager, featureManager, std::make_shared<ManagerServiceControl>(serviceManager),
                            parent) {}

MCPServiceDetailsView::MCPServiceDetailsView(MCPServiceManager& serviceManager, FeatureManager& featureManager,
                                             std::shared_ptr<ServiceControl> control, QWidget* parent)
    : QWidget(parent), serviceManager_(serviceManager), featureManager_(featureManager), control_(std::move(control)) {
    setObjectName(QStringLiteral("MCPServiceDetailsView"));
    setFixedHeight(pageHeight);
    // The layout must exist before the observers and the first refresh, because refresh
    // dereferences the cards and both header slots.
    buildLayout();
    serviceObserver_ = serviceManager_.onDidChange([this] { refresh(); });
    featureObserver_ = featureManager_.onDidChange([this] { refresh(); });
    refresh();
    // Runs last so every card starts with a zero-opacity effect, which the first showEvent
    // animates.
    setAppearAnimation(false);
}

MCPServiceDetailsView::~MCPServiceDetailsView() {
    // Without removal, a later manager change would call refresh on a destroyed view.
    serviceManager_.removeObserver(serviceObserver_);
    featureManager_.removeObserver(featureObserver_);
}

void MCPServiceDetailsView::buildLayout() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(8);

    // Created without a parent; setWidget below hands ownership to the scroll area.
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("cardList"));
    auto* column = new QVBoxLayout(list);
    // Top margin is 12 + 48 = 60, so the first card clears the overlapping header.
    column->setContentsMargins(12, 12 + headerOverlap, 12, 12);
    column->setSpacing(8);
    for (BrimletFeature feature : allBrimletFeatures()) {
        // Each card starts from the current enabled state, and its callback captures its own
        // feature by value.
        auto* card = new CleanFeatureCard(feature, featureManager_.isEnabled(feature), [this, feature](bool on) {
            ServiceActions::spawnToggleFeature(featureManager_, control_, feature, on);
        }, list);
        cards_.push_back(card);
        column->addWidget(card);
    }
    // The stretch keeps the cards packed at the top when they do not fill the page's height.
    column->addStretch(1);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("cardScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ThinScrollBars::apply(scroll_);
    // Lets the list follow the viewport's width, so cards never scroll sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(list);
    // With no fill on the viewport or the list, the page's own background shows through the cards'
    // gaps.
    scroll_->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    page->addWidget(scroll_);

    // Built after the scroll area and kept out of `page`; layoutHeader sets its geometry by hand.
    header_ = makeHeader();
}

QWidget* MCPServiceDetailsView::makeHeader() {
    auto* header = new MaterialBar(this);
    header->setObjectName(QStringLiteral("detailsHeader"));
    header->setTopCornerRadius(AnchoredPopover::cornerRadius);  // the page fills the popover up to its top
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(paddedSlot(makeBackButton(header), QMargins(12, 12, 0, 12), header), 0, Qt::AlignVCenter);
    row->addStretch(1);
    manualGuideButton_ = new MCPURLCopyButton(serviceManager_, header);
    manualGuideSlot_ = paddedSlot(manualGuideButton_, QMargins(0, 0, 12, 0), header);
    row->addWidget(manualGuideSlot_, 0, Qt::AlignVCenter);
    allButton_ = makeAllButton(header);
    allSlot_ = paddedSlot(allButton_, QMargins(0, 12, 12, 12), header);
    row->addWidget(allSlot_, 0, Qt::AlignVCenter);
    // Raising is needed because the scroll area was created earlier and would otherwise be drawn
    // above the header.
    header->raise();
    return header;
}

QWidget* MCPServiceDetailsView::makeBackButton(QWidget* parent) {
    auto* button = new StyledButton(backButtonStyle(), parent);
    button->setObjectName(QStringLiteral("backButton"));
    button->setSymbol(QStringLiteral("arrow.uturn.backward"), 14);
    // Connects a signal to a signal: a click re-emits backRequested unchanged.
    connect(button, &StyledButton::clicked, this, &MCPServiceDetailsView::backRequested);
    backButton_ = button;
    return button;
}

StyledButton* MCPServiceDetailsView::makeAllButton(QWidget* parent) {
    auto* button = new StyledButton(std::make_shared<GradientButtonStyle>(headerButtonConfiguration()), parent);
    button->setObjectName(QStringLiteral("allButton"));
    button->setSymbol(QStringLiteral("checklist.checked.rtl"), 10);
    button->setText(QStringLiteral("All"));
    button->setLabelFont(ViewFonts::caption());
    button->setLabelSpacing(4);
    button->setHoverScale(1.05);
    // Enables every feature in one call. The button then hides through the manager's change
    // notification and refresh, not here.
    connect(button, &StyledButton::clicked, this, [this] {
        const auto& all = allBrimletFeatures();
        featureManager_.setEnabledFeatures(std::set<BrimletFeature>(all.begin(), all.end()));
    });
    return button;
}

void MCPServiceDetailsView::refresh() {
    // Each card is set from the manager rather than kept from its own click.
    for (CleanFeatureCard* card : cards_) card->setFeatureEnabled(featureManager_.isEnabled(card->feature()));
    // Running state comes from `control_`, so a control passed for tests also decides whether
    // "Manual Guide" shows.
    const bool running = control_->state().is(ServiceState::Case::running);
    // Compares sizes only: 3 enabled of 5 gives 3 < 5, so "All" is shown; 5 of 5 hides it.
    const bool someOff = featureManager_.enabledFeatures().size() < allBrimletFeatures().size();
    manualGuideSlot_->setVisible(running);
    allSlot_->setVisible(someOff);
    // "Manual Guide" keeps 12 at its trailing side unless "All" follows it.
    manualGuideSlot_->layout()->setContentsMargins(0, 0, someOff ? 0 : 12, 0);
    // Showing or hiding slots can change the header's preferred size, so its geometry is
    // recomputed.
    layoutHeader();
}

void MCPServiceDetailsView::layoutHeader() {
    // `header_` is null until buildLayout finishes; a resize that arrives earlier is ignored.
    if (!header_) return;
    // Full width at its preferred height, anchored at the top so it overlaps the scroll area.
    header_->setGeometry(0, 0, width(), header_->sizeHint().height());
    header_->raise();
}

void MCPServiceDetailsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the header as wide as the page after every resize.
    layoutHeader();
}

bool MCPServiceDetailsView::isAppearAnimationRunning() const {
    // `entrance_` is non-null only from a start until its finish or replacement.
    return entrance_ && entrance_->state() == QAbstractAnimation::Running;
}

void MCPServiceDetailsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setAppearAnimation(true);
}

void MCPServiceDetailsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setAppearAnimation(false);
}

void MCPServiceDetailsView::setAppearAnimation(bool appear) {
    // Any running entrance is stopped and scheduled for deletion first, so two groups never
    // animate the same effects.
    appearAnimation_ = appear;
    if (entrance_) {
        entrance_->stop();
        entrance_->deleteLater();
        entrance_ = nullptr;
    }
    if (!appear) {
        // Each card gets a fresh effect at opacity 0; setGraphicsEffect deletes any effect the
        // card already had.
        for (CleanFeatureCard* card : cards_) {
            auto* effect = new QGraphicsOpacityEffect(card);
            effect->setOpacity(0);
            card->setGraphicsEffect(effect);
        }
        return;
    }
    // Each card fades in 50 ms after the one before it.
    entrance_ = new QParallelAnimationGroup(this);
    for (size_t index = 0; index < cards_.size(); ++index) {
        // Effects come from the last hide. A card without an opacity effect is left as it is and
        // gets no fade.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(cards_[index]->graphicsEffect());
        if (!effect) continue;
        auto* sequence = new QSequentialAnimationGroup(entrance_);
        // Stagger by index: card 0 starts at once and card 2 waits 100 ms.
        sequence->addPause(static_cast<int>(index) * entranceStepMilliseconds);
        auto* fade = new QPropertyAnimation(effect, "opacity", sequence);
        // Starts from the effect's current opacity, normally the 0 set on hide.
        fade->setStartValue(effect->opacity());
        fade->setEndValue(1.0);
        fade->setDuration(entranceMilliseconds);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        sequence->addAnimation(fade);
    }
    // The local copy lets the finish handler tell its own group from a newer one that has replaced
    // it.
    QParallelAnimationGroup* group = entrance_;
    connect(group, &QAbstractAnimation::finished, this, [this, group] {
        // Drop the effects once the cards are fully shown.
        for (CleanFeatureCard* card : cards_) card->setGraphicsEffect(nullptr);
        // A group that has already been replaced must not clear the pointer to its successor.
        if (entrance_ == group) {
            entrance_->deleteLater();
            entrance_ = nullptr;
        }
    });
    group->start();
}

}  // namespace brimlet
