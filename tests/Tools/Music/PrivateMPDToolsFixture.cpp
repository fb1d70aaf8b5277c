/*
 * Runs the music tools' bodies against an MPD by socket path, either directly or through an
 * MPDCommandGate in front of the test's private MPD. Each call builds fresh MusicKitTools and
 * shares only the fixture's authorization store, which SetUp marks as authorized for the media
 * library. callHeldAt runs the call on a second thread, so the test thread can wait for the hold,
 * act, and then release the gate.
 */
#include "Tools/Music/PrivateMPDToolsFixture.h"

#include <thread>

#include "Platform/Music/MPDMusicService.h"
#include "Tools/Music/FakeOutputVolume.h"
#include "Tools/Music/MusicKitTools.h"
#include "support/TestServices.h"

namespace brimlet::testing {

PrivateMPDToolsFixture::PrivateMPDToolsFixture() : authorization_(directory_.file("permissions.json")) {}

void PrivateMPDToolsFixture::SetUp() {
    BRIMLET_NEED_TEST_SERVICE("MPD_HOST");
    authorization_.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::authorized);
}

ToolResult PrivateMPDToolsFixture::call(const std::string& host, const std::string& tool, const JSONObject& arguments) {
    MusicKitTools tools{std::make_shared<MPDMusicService>(host, 0), std::make_shared<FakeOutputVolume>(), authorization_};
    return tools.bodyFor(tool)(arguments);
}

ToolResult PrivateMPDToolsFixture::callHeldAt(const PrivateMPD& mpd, const std::string& command,
                                              const std::function<void()>& meanwhile, const std::string& tool,
                                              const JSONObject& arguments, unsigned occurrence,
                                              MPDCommandGate::Action action) {
    MPDCommandGate gate(mpd.socketPath(), gatePath(), command, action, occurrence);
    ToolResult result;
    // Everything is captured by reference; the join below keeps result, gate and arguments alive
    // for the whole call.
    std::thread caller([&] { result = call(gate.socketPath(), tool, arguments); });
    const bool held = gate.waitUntilHeld();
    std::string problem;
    try {
        // A throw from meanwhile is only recorded, so the gate still opens and the thread is still
        // joined; a joinable std::thread destroyed during unwinding would call std::terminate.
        if (held) meanwhile();
    } catch (const std::exception& error) {
        problem = error.what();
    }
    // The gate opens before the join, since the held call cannot finish while the gate holds it.
    gate.open();
    caller.join();
    EXPECT_TRUE(held) << "the call sent no " << command << "; it answered " << result.text;
    EXPECT_EQ(problem, "") << "while the call was held";
    return result;
}

ToolResult PrivateMPDToolsFixture::callCutAt(const PrivateMPD& mpd, const std::string& command, const std::string& tool,
                                             const JSONObject& arguments, unsigned occurrence) {
    MPDCommandGate gate(mpd.socketPath(), gatePath(), command, MPDCommandGate::Action::cut, occurrence);
    return call(gate.socketPath(), tool, arguments);
}

std::vector<std::string> queueSongs(MusicService& music) {
    std::vector<std::string> songs;
    for (const auto& entry : music.queue().entries) songs.push_back(entry.itemID.value_or(""));
    return songs;
}

void playAlbum(MusicService& music, const std::string& title, size_t position) {
    music.setQueue(music.libraryAlbums(1, [&](const std::string& t, const std::string&) { return t == title; }).at(0));
    music.play(music.queue().entries.at(position));
}

}  // namespace brimlet::testing
