#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include <asio/awaitable.hpp>

#include "Platform/Concurrency/AsyncBudget.h"
#include "Platform/Foundation/FreedMemory.h"

namespace brimlet {

// Bounds the memory that JSON texts (request bodies) take while they are
// parsed and what they carry is handled. A parsed text can cost far more than
// the text: each element becomes tree nodes, first the parser's and then
// those of the value it is turned into, so a 16 MiB text of small elements
// can cost gigabytes. What a text will cost is judged before it is parsed,
// from its size and its number of elements: a text with more elements than
// any message needs is refused unparsed; a costly text waits until the costly
// texts being handled leave room in a shared budget; a cheap one never
// waits. Once costly texts are done, the memory they freed is handed back to
// the system after a quiet spell. Safe from any thread.
class JSONParseBudget {
public:
    struct Limits {
        std::size_t maximumElements = 1'000'000;
        // Texts estimated to cost at least this much share the budget.
        std::size_t costlyFrom = std::size_t{1} << 20;
        std::size_t capacity = std::size_t{64} << 20;
    };
    // Estimated peak cost of parsing: per element, the parser's node and the
    // JSONValue node with their containers; per byte of text, the copies of
    // strings in both trees and in the arguments handed on.
    static constexpr std::size_t bytesPerElement = 256;
    static constexpr std::size_t bytesPerByte = 3;

    // Held while a text is parsed and what it carries is handled.
    class Reservation {
    public:
        Reservation(AsyncBudget::Share share, std::shared_ptr<FreedMemory> freedMemory);
        Reservation(Reservation&&) = default;
        Reservation& operator=(Reservation&&) = default;
        ~Reservation();

        bool isCostly() const { return freedMemory_ != nullptr; }

    private:
        AsyncBudget::Share share_;
        std::shared_ptr<FreedMemory> freedMemory_;  // set for a costly body only
    };

    JSONParseBudget();
    explicit JSONParseBudget(Limits limits);

    static std::size_t estimatedCost(std::size_t bytes, std::size_t elements);

    // Room to parse `text`, waited for when it is costly; nullopt when the
    // text has more elements than allowed.
    asio::awaitable<std::optional<Reservation>> reserve(std::string_view text);

    const Limits& limits() const { return limits_; }

private:
    const Limits limits_;
    std::shared_ptr<AsyncBudget> budget_;
    std::shared_ptr<FreedMemory> freedMemory_;
};

}  // namespace brimlet
