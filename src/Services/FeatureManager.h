#pragma once

#include <set>
#include <string>

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Observation/ObservableObject.h"
#include "Services/BrimletFeature.h"

namespace brimlet {

// The set of enabled feature groups, kept in the user defaults under
// "BrimletEnabledFeatures". Main thread only.
class FeatureManager : public ObservableObject {
public:
    static constexpr const char* defaultsKey = "BrimletEnabledFeatures";

    explicit FeatureManager(UserDefaults& defaults);
    // The shared instance over the standard user defaults, made on first use.
    static FeatureManager& shared();

    const std::set<BrimletFeature>& enabledFeatures() const { return enabledFeatures_; }
    bool isEnabled(BrimletFeature feature) const { return enabledFeatures_.count(feature) > 0; }

    void enableFeature(BrimletFeature feature);
    void disableFeature(BrimletFeature feature);
    void setEnabledFeatures(std::set<BrimletFeature> features);

    void loadEnabledFeatures();
    void saveEnabledFeatures();

    // Display names of a set, in the set's order, joined with ", ".
    static std::string displayNames(const std::set<BrimletFeature>& features);

private:
    UserDefaults& defaults_;
    ComponentLogger logger_{"FeatureManager"};
    std::set<BrimletFeature> enabledFeatures_;
};

}  // namespace brimlet
