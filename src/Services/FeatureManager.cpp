/*
 * Keeps the set of enabled features and stores it in user defaults as an array of raw identifiers.
 * The constructor loads the stored set. Each change publishes the new set, saves the whole set
 * back and logs it.
 */
#include "Services/FeatureManager.h"

#include <nlohmann/json.hpp>

namespace brimlet {

FeatureManager::FeatureManager(UserDefaults& defaults) : defaults_(defaults) { loadEnabledFeatures(); }

FeatureManager& FeatureManager::shared() {
    static FeatureManager instance(UserDefaults::standard());
    return instance;
}

// Joins in the set's order, which is the enum's order: {calendar, reminders} gives "Reminders,
// Calendar", and an empty set gives an empty string.
std::string FeatureManager::displayNames(const std::set<BrimletFeature>& features) {
    std::string names;
    for (BrimletFeature feature : features) {
        if (!names.empty()) names += ", ";
        names += displayName(feature);
    }
    return names;
}

void FeatureManager::loadEnabledFeatures() {
    // A missing key and an empty stored array both lead to the default of reminders and calendar.
    auto stored = defaults_.stringArrayForKey(defaultsKey).value_or(std::vector<std::string>{});
    if (!stored.empty()) {
        std::set<BrimletFeature> loaded;
        for (const auto& text : stored)
            if (auto feature = brimletFeatureFromRawValue(text)) loaded.insert(*feature);
        publish(enabledFeatures_, std::move(loaded));
        logger_.info("📂 Loaded saved enabled features: " + displayNames(enabledFeatures_));
        return;
    }
    publish(enabledFeatures_, std::set<BrimletFeature>{BrimletFeature::reminders, BrimletFeature::calendar});
    logger_.info("📂 Using default enabled features: " + displayNames(enabledFeatures_));
}

void FeatureManager::saveEnabledFeatures() {
    nlohmann::json values = nlohmann::json::array();
    // Written in enum order, e.g. ["reminders", "calendar"].
    for (BrimletFeature feature : enabledFeatures_) values.push_back(std::string(rawValue(feature)));
    defaults_.set(defaultsKey, std::move(values));
    logger_.info("💾 Saved enabled features to UserDefaults");
}

void FeatureManager::enableFeature(BrimletFeature feature) {
    // Saved and logged even when the feature was already enabled.
    publishMutation([&] { enabledFeatures_.insert(feature); });
    saveEnabledFeatures();
    logger_.info("✅ Enabled feature: " + std::string(displayName(feature)));
}

void FeatureManager::disableFeature(BrimletFeature feature) {
    publishMutation([&] { enabledFeatures_.erase(feature); });
    saveEnabledFeatures();
    logger_.info("❌ Disabled feature: " + std::string(displayName(feature)));
}

void FeatureManager::setEnabledFeatures(std::set<BrimletFeature> features) {
    publish(enabledFeatures_, std::move(features));
    saveEnabledFeatures();
    logger_.info("🔄 Updated enabled features: " + displayNames(enabledFeatures_));
}

}  // namespace brimlet
