#pragma once

#include <cassert>
#include <utility>

namespace brimlet {

// The process's one instance of T, made by the application at launch with
// its dependencies and kept until the process ends (never destroyed, like
// the windows it may own).
template <typename T>
class SharedInstance {
public:
    // Makes the instance once; later calls return it unchanged.
    template <typename... Arguments>
    static T& make(Arguments&&... arguments) {
        if (instance_ == nullptr) instance_ = new T(std::forward<Arguments>(arguments)...);
        return *instance_;
    }

    static T& get() {
        assert(instance_ != nullptr && "made by the application at launch");
        return *instance_;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace brimlet
