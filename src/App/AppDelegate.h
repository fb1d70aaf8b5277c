#pragma once

#include <asio/awaitable.hpp>

namespace brimlet {

// The launch sequence: decides once per launch whether onboarding runs or the
// service starts at once.
class AppDelegate {
public:
    void applicationDidFinishLaunching();
};

}  // namespace brimlet
