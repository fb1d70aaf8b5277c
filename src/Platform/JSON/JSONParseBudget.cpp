#include "Platform/JSON/JSONParseBudget.h"

#include <utility>

#include "Platform/JSON/JSONElements.h"

namespace brimlet {

JSONParseBudget::Reservation::Reservation(AsyncBudget::Share share, std::shared_ptr<FreedMemory> freedMemory)
    : share_(std::move(share)), freedMemory_(std::move(freedMemory)) {}

// While other costly texts wait, the memory this one freed is handed back
// before they start: each thread parses into an arena of its own, which keeps
// what it freed, so texts parsed one after the other on different threads
// would otherwise add up.
JSONParseBudget::Reservation::~Reservation() {
    if (!freedMemory_) return;
    if (!share_.othersWait()) {
        freedMemory_->noteRelease();
        return;
    }
    auto held = std::make_shared<AsyncBudget::Share>(std::move(share_));
    freedMemory_->releaseThen([held] { *held = AsyncBudget::Share(); });
}

JSONParseBudget::JSONParseBudget() : JSONParseBudget(Limits{}) {}

JSONParseBudget::JSONParseBudget(Limits limits)
    : limits_(limits), budget_(AsyncBudget::make(limits.capacity)), freedMemory_(std::make_shared<FreedMemory>()) {}

std::size_t JSONParseBudget::estimatedCost(std::size_t bytes, std::size_t elements) {
    return bytes * bytesPerByte + elements * bytesPerElement;
}

asio::awaitable<std::optional<JSONParseBudget::Reservation>> JSONParseBudget::reserve(std::string_view text) {
    std::size_t elements = JSONElements::count(text);
    if (elements > limits_.maximumElements) co_return std::nullopt;
    std::size_t cost = estimatedCost(text.size(), elements);
    if (cost < limits_.costlyFrom) co_return Reservation(AsyncBudget::Share(), nullptr);
    AsyncBudget::Share share = co_await budget_->take(cost);
    co_return Reservation(std::move(share), freedMemory_);
}

}  // namespace brimlet
