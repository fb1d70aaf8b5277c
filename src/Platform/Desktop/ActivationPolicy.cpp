/*
 * Tracks the set of holders. hold and release compare the policy before and after, and the
 * observer hears only real changes: with two holders, releasing one keeps the policy regular and
 * calls nothing.
 */
#include "Platform/Desktop/ActivationPolicy.h"

namespace brimlet {

ActivationPolicy& ActivationPolicy::shared() {
    static ActivationPolicy instance;
    return instance;
}

void ActivationPolicy::hold(const void* holder) {
    Policy before = policy();
    holders_.insert(holder);
    changed(before);
}

void ActivationPolicy::release(const void* holder) {
    Policy before = policy();
    holders_.erase(holder);
    changed(before);
}

std::string ActivationPolicy::describe(Policy policy) { return policy == Policy::regular ? "regular" : "accessory"; }

void ActivationPolicy::changed(Policy before) {
    if (policy() != before && observer_) observer_(policy());
}

}  // namespace brimlet
