#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Common/ToolBody.h"
#include "support/MPDCommandGate.h"
#include "support/PrivateMPD.h"
#include "support/TemporaryDirectory.h"

namespace brimlet {
class MusicService;
}

namespace brimlet::testing {

// The music tools over MPDs of the tests' own (which need the test services'
// tools; without MPD_HOST the tests are skipped, or failed where the test
// services are required). A call can go through a gate that holds it at a
// command while the test changes what the call will meet, that cuts its
// connection once MPD has answered a command, or that only notes the lines
// that reach MPD.
class PrivateMPDToolsFixture : public ::testing::Test {
protected:
    PrivateMPDToolsFixture();
    void SetUp() override;

    // The tool called with a player at `host` (a socket path).
    ToolResult call(const std::string& host, const std::string& tool, const JSONObject& arguments);
    // The call goes through a gate that holds it at the `occurrence`th line
    // starting with `command` until `meanwhile` has run (and then acts as
    // `action` says: passes, cuts once MPD answered, or drops the line).
    ToolResult callHeldAt(const PrivateMPD& mpd, const std::string& command, const std::function<void()>& meanwhile,
                          const std::string& tool, const JSONObject& arguments, unsigned occurrence = 1,
                          MPDCommandGate::Action action = MPDCommandGate::Action::hold);
    // The call goes through a gate that cuts the connection once MPD has
    // answered the `occurrence`th command starting with `command`.
    ToolResult callCutAt(const PrivateMPD& mpd, const std::string& command, const std::string& tool,
                         const JSONObject& arguments, unsigned occurrence = 1);
    // A path for a gate's socket.
    std::string gatePath() const { return directory_.file("gate"); }

    TemporaryDirectory directory_;
    AuthorizationStore authorization_;
};

// The songs of the queue's entries, in order.
std::vector<std::string> queueSongs(MusicService& music);
// Queues the album of that title and plays its entry at `position`.
void playAlbum(MusicService& music, const std::string& title, size_t position);

}  // namespace brimlet::testing
