#include <gtest/gtest.h>

#include <vector>

#include "Platform/HTTP/HTTPBytesTaken.h"

namespace brimlet::testing {
namespace {

// Between two looks at what the kernel holds of a connection's answers, the
// server may hand it more bytes, as many as or more than the client took:
// the queue is then no shorter, yet the client took bytes. Each step hands
// over bytes, then looks at what the kernel holds.
TEST(HTTPBytesTaken, SeesBytesTakenWhateverWasHandedOverMeanwhile) {
    struct Step {
        std::size_t handed;
        std::size_t held;
        bool took;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the queue shrinks", {{1000, 1000, false}, {0, 400, true}, {0, 400, false}}},
        {"the queue is refilled as far as it shrank", {{1000, 1000, false}, {600, 1000, true}, {0, 1000, false}}},
        {"the queue is refilled beyond what was taken", {{1000, 1000, false}, {800, 1200, true}}},
        {"the client takes nothing while the server hands over more", {{1000, 600, true}, {500, 1100, false}}},
        {"a write's bytes are held before they are counted as handed",
         {{1000, 1000, false}, {0, 1500, false}, {500, 1500, false}, {0, 1200, true}}},
        {"every answer of the connection counts", {{100, 0, true}, {100, 100, false}, {100, 0, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPBytesTaken taken;
        for (std::size_t at = 0; at < c.steps.size(); ++at) {
            taken.handed(c.steps[at].handed);
            EXPECT_EQ(taken.tookMore(c.steps[at].held), c.steps[at].took) << "step " << at;
        }
    }
}

}  // namespace
}  // namespace brimlet::testing
