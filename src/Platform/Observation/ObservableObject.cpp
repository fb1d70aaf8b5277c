/*
 * Keeps will-change and did-change observers in maps keyed by one shared counter. A token from
 * either registration therefore names exactly one observer, and removeObserver can erase it from
 * both maps.
 */
#include "Platform/Observation/ObservableObject.h"

#include <vector>

namespace brimlet {

ObservableObject::ObserverToken ObservableObject::onWillChange(std::function<void()> observer) {
    willChange_.emplace(nextToken_, std::move(observer));
    return nextToken_++;
}

ObservableObject::ObserverToken ObservableObject::onDidChange(std::function<void()> observer) {
    didChange_.emplace(nextToken_, std::move(observer));
    return nextToken_++;
}

void ObservableObject::removeObserver(ObserverToken token) {
    willChange_.erase(token);
    didChange_.erase(token);
}

void ObservableObject::notify(const Observers& observers) {
    // Copy first: an observer may add or remove observers while it runs.
    std::vector<std::function<void()>> snapshot;
    snapshot.reserve(observers.size());
    // The map iterates in token order, so observers fire in registration order. One removed
    // mid-round still runs in this round.
    for (const auto& [token, observer] : observers) snapshot.push_back(observer);
    for (auto& observer : snapshot) observer();
}

}  // namespace brimlet
