#pragma once

#include <functional>
#include <set>
#include <string>

namespace brimlet {

// Whether Brimlet presents itself as an ordinary application (regular: its
// windows take taskbar entries and focus) or only as its tray icon
// (accessory). Each window that needs the regular policy holds it; the policy
// stays regular until the last holder lets go, so closing one window never
// demotes another that still shows. Main thread only.
class ActivationPolicy {
public:
    enum class Policy { regular, accessory };

    static ActivationPolicy& shared();

    Policy policy() const { return holders_.empty() ? Policy::accessory : Policy::regular; }
    std::size_t holderCount() const { return holders_.size(); }

    // Holding twice counts once; releasing what is not held does nothing.
    void hold(const void* holder);
    void release(const void* holder);

    // Called after every change of the policy.
    void setObserver(std::function<void(Policy)> observer) { observer_ = std::move(observer); }

    static std::string describe(Policy policy);

private:
    void changed(Policy before);

    std::set<const void*> holders_;
    std::function<void(Policy)> observer_;
};

}  // namespace brimlet
