#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace brimlet {

// An object whose published properties announce every write to observers:
// first "will change", then the value is stored, then "did change" (views
// redraw on the latter). Writes and notifications happen on the main thread.
class ObservableObject {
public:
    using ObserverToken = std::uint64_t;

    ObserverToken onWillChange(std::function<void()> observer);
    ObserverToken onDidChange(std::function<void()> observer);
    void removeObserver(ObserverToken token);

protected:
    ObservableObject() = default;
    ~ObservableObject() = default;

    // Announces, stores and announces again; also when the value is the same.
    template <class T, class U>
    void publish(T& property, U&& value) {
        notify(willChange_);
        property = std::forward<U>(value);
        notify(didChange_);
    }

    template <class Mutation>
    void publishMutation(Mutation&& mutation) {
        notify(willChange_);
        mutation();
        notify(didChange_);
    }

private:
    using Observers = std::map<ObserverToken, std::function<void()>>;
    static void notify(const Observers& observers);

    Observers willChange_;
    Observers didChange_;
    ObserverToken nextToken_ = 1;
};

}  // namespace brimlet
