#pragma once

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Observation/ObservableObject.h"

namespace brimlet {

// Whether this launch still has to go through onboarding. Main thread only.
class GlobalAppState : public ObservableObject {
public:
    static constexpr const char* onboardingCompletedKey = "BrimletOnboardingCompleted";

    explicit GlobalAppState(UserDefaults& defaults);
    static GlobalAppState& shared();

    bool showOnboarding() const { return showOnboarding_; }
    bool onboardingCompleted() const { return defaults_.boolForKey(onboardingCompletedKey); }

    void completeOnboarding();

private:
    UserDefaults& defaults_;
    bool showOnboarding_ = false;
};

}  // namespace brimlet
