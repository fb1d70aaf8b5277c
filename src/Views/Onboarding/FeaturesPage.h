#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>

#include <QWidget>

#include "Services/BrimletFeature.h"

namespace brimlet {

class FeatureManager;
class FeatureToggleRow;
class ServiceControl;
class UserDefaults;

// The onboarding's feature choice: one switch per feature group, each change
// saved at once; "Select All"; and Continue, which applies the choice to the
// service in the background (restarts a running service whose settings
// differ from those saved, starts a stopped one, does nothing when no group
// is chosen) and moves on at once.
class FeaturesPage : public QWidget {
    Q_OBJECT

public:
    FeaturesPage(std::set<BrimletFeature>& enabledFeatures, std::function<void()> onNext, std::function<void()> onBack,
                 std::shared_ptr<ServiceControl> serviceManager, FeatureManager& featureManager,
                 UserDefaults& defaults, QWidget* parent = nullptr);

    void restoreFeatureSelection();
    void toggleFeature(BrimletFeature feature, bool isOn);
    void selectAllFeatures();
    void applyFeaturesAndContinue();

    FeatureToggleRow* row(BrimletFeature feature) const { return rows_.at(feature); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeList();
    QWidget* makeFooter();
    void refreshRows();

    std::set<BrimletFeature>& enabledFeatures_;
    std::function<void()> onNext_;
    std::function<void()> onBack_;
    std::shared_ptr<ServiceControl> serviceManager_;
    FeatureManager& featureManager_;
    UserDefaults& defaults_;
    std::map<BrimletFeature, FeatureToggleRow*> rows_;
};

}  // namespace brimlet
