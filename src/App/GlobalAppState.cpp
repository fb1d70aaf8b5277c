/*
 * Holds whether onboarding still has to run. The value is read once from user defaults at
 * construction, as the inverse of the stored completion flag. completeOnboarding stores the flag
 * and turns the value off. Both changes go through publish so observers see them. shared() builds
 * the one instance over the standard defaults on first use.
 */
#include "App/GlobalAppState.h"

#include <nlohmann/json.hpp>

#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

GlobalAppState::GlobalAppState(UserDefaults& defaults) : defaults_(defaults) {
    bool completed = onboardingCompleted();
    publish(showOnboarding_, !completed);
    const auto& logger = ComponentLogger::shared<"BrimletApp">();
    logger.info("AppState init - UserDefaults domain: " + std::to_string(defaults_.count()) + " keys");
    logger.info(std::string("AppState init - BrimletOnboardingCompleted: ") + (completed ? "true" : "false"));
    logger.info(std::string("AppState init - showOnboarding: ") + (showOnboarding_ ? "true" : "false"));
    logger.info(showOnboarding_ ? "🎯 First time launch detected - showing onboarding"
                                : "Onboarding completed - skipping welcome flow");
}

GlobalAppState& GlobalAppState::shared() {
    static GlobalAppState instance(UserDefaults::standard());
    return instance;
}

void GlobalAppState::completeOnboarding() {
    ComponentLogger::shared<"BrimletApp">().info("Completing onboarding");
    // The flag is written before publishing, so an observer that reads onboardingCompleted()
    // during the change already sees true.
    defaults_.set(onboardingCompletedKey, true);
    publish(showOnboarding_, false);
}

}  // namespace brimlet
