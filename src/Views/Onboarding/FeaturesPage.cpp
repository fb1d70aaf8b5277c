/*
 * Lets the user choose which feature groups are on during onboarding. enabledFeatures_ refers to a
 * set owned by the caller, and FeatureManager is updated alongside it on every toggle and on
 * Select All. refreshRows then pushes the set into each FeatureToggleRow kept in rows_. Each time
 * the page is shown, the selection is reloaded from saved defaults, or set to every feature when
 * nothing useful is saved. Continue starts a detached coroutine on the service's main executor and
 * calls onNext_ without waiting for the coroutine to finish.
 */
#include "Views/Onboarding/FeaturesPage.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "Platform/Defaults/UserDefaults.h"
#include "Services/FeatureManager.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Models/ServiceControl.h"
#include "Views/Onboarding/OnboardingButtons.h"
#include "Views/Onboarding/OnboardingPageHeader.h"
#include "Views/Popover/FeatureToggleRow.h"

namespace brimlet {
namespace {

// Copies the feature list into a set, the same type as enabledFeatures_.
std::set<BrimletFeature> everyFeature() { return {allBrimletFeatures().begin(), allBrimletFeatures().end()}; }

// A restart ends every client's session and any call in progress: it is
// made only when the service runs with other settings than those chosen.
asio::awaitable<void> applyToService(std::shared_ptr<ServiceControl> service) {
    // There are three cases. A service running with the saved settings is left alone; a service
    // running with other settings is stopped and started again; a stopped service is started.
    if (service->state().is(ServiceState::Case::running)) {
        if (service->runsWithSavedSettings()) co_return;
        // The stop is awaited in full before the start begins, so the two never overlap.
        co_await service->stopService();
        co_await service->startService();
    } else {
        co_await service->startService();
    }
}

}  // namespace

FeaturesPage::FeaturesPage(std::set<BrimletFeature>& enabledFeatures, std::function<void()> onNext,
                           std::function<void()> onBack, std::shared_ptr<ServiceControl> serviceManager,
                           FeatureManager& featureManager, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent),
      enabledFeatures_(enabledFeatures),
      onNext_(std::move(onNext)),
      onBack_(std::move(onBack)),
      serviceManager_(std::move(serviceManager)),
      featureManager_(featureManager),
      defaults_(defaults) {
    setObjectName(QStringLiteral("FeaturesPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new OnboardingPageHeader(QStringLiteral("Choose Your Features"),
                                               QStringLiteral("Select which Apple applications you'd like to connect"),
                                               this));
    column->addWidget(makeList(), 1);
    column->addWidget(makeFooter());
}

QWidget* FeaturesPage::makeList() {
    // The list is created without a parent; setWidget below makes the scroll area its owner.
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(48, 0, 48, 0);
    rows->setSpacing(12);
    for (BrimletFeature feature : allBrimletFeatures()) {
        // Each callback captures its own feature by value, so a row changes only that feature.
        auto* row = new FeatureToggleRow(feature, enabledFeatures_.count(feature) > 0,
                                         [this, feature](bool on) { toggleFeature(feature, on); }, list);
        rows_[feature] = row;
        rows->addWidget(row);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("featureList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    return scroll;
}

QWidget* FeaturesPage::makeFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 0, 16, 16);
    row->setSpacing(16);
    auto* back = OnboardingButtons::gradient(QStringLiteral("Back"), GradientButtonConfiguration::pink(), onBack_, footer);
    back->setObjectName(QStringLiteral("backButton"));
    auto* all = OnboardingButtons::gradient(QStringLiteral("Select All"), GradientButtonConfiguration::blue(),
                                            [this] { selectAllFeatures(); }, footer);
    all->setObjectName(QStringLiteral("selectAllButton"));
    row->addWidget(back);
    row->addWidget(all);
    row->addStretch(1);
    row->addWidget(OnboardingButtons::continueButton([this] { applyFeaturesAndContinue(); }, footer));
    return footer;
}

void FeaturesPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    restoreFeatureSelection();
}

void FeaturesPage::restoreFeatureSelection() {
    // A missing key and a saved empty list are handled alike: every feature is enabled and that
    // choice is saved. A first visit therefore starts with everything on.
    const auto saved = defaults_.stringArrayForKey(FeatureManager::defaultsKey);
    if (saved && !saved->empty()) {
        // Otherwise the manager's current set replaces whatever this page held, including changes
        // the user made before leaving the page.
        enabledFeatures_ = featureManager_.enabledFeatures();
    } else {
        enabledFeatures_ = everyFeature();
        featureManager_.setEnabledFeatures(enabledFeatures_);
    }
    refreshRows();
}

// The caller's set and the manager change in step, so they stay equal. Every row is then redrawn,
// not only the one that was toggled.
void FeaturesPage::toggleFeature(BrimletFeature feature, bool isOn) {
    if (isOn) {
        enabledFeatures_.insert(feature);
        featureManager_.enableFeature(feature);
    } else {
        enabledFeatures_.erase(feature);
        featureManager_.disableFeature(feature);
    }
    refreshRows();
}

void FeaturesPage::selectAllFeatures() {
    enabledFeatures_ = everyFeature();
    featureManager_.setEnabledFeatures(enabledFeatures_);
    refreshRows();
}

void FeaturesPage::applyFeaturesAndContinue() {
    // With no group chosen, the service is left as it is, and the page still moves on.
    if (!enabledFeatures_.empty()) {
        // The coroutine keeps its own copy of the shared_ptr, so the service stays alive through a
        // restart even if the page is destroyed.
        auto work = applyToService(serviceManager_);
        asio::co_spawn(serviceManager_->mainExecutor(), std::move(work), asio::detached);
    }
    if (onNext_) onNext_();
}

void FeaturesPage::refreshRows() {
    // Only the rows built in makeList exist in rows_, and each shows whether its feature is in the
    // set.
    for (auto& [feature, row] : rows_) row->setFeatureEnabled(enabledFeatures_.count(feature) > 0);
}

}  // namespace brimlet
