/*
 * Lowers the shared moment with a compare-and-swap loop, which stops once the stored moment is no
 * later than the one wanted.
 */
#include "Platform/Process/ProcessCutoff.h"

namespace brimlet {

void ProcessCutoff::endAt(Clock::time_point when) {
    const Clock::rep wanted = when.time_since_epoch().count();
    Clock::rep current = moment_.load();
    while (wanted < current && !moment_.compare_exchange_weak(current, wanted)) {
    }
}

}  // namespace brimlet
