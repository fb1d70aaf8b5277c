#include <gtest/gtest.h>

#include "Platform/Music/MPDMusicService.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Music/FakeOutputVolume.h"
#include "Tools/Music/MusicKitTools.h"
#include "support/FreeLoopbackPort.h"
#include "support/LiveMPD.h"
#include "support/TemporaryDirectory.h"
#include "support/TestServices.h"

namespace brimlet::testing {
namespace {

// The music tools over the test services' MPD; without MPD_HOST skipped, or
// failed where the test services are required. Each song lasts two seconds, so the tests that play keep the current
// song repeating.
class MPDMusicKitToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BRIMLET_NEED_TEST_SERVICE("MPD_HOST");
        LiveMPD::reset();
        authorization_.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::authorized);
        music_->setRepeatMode(RepeatMode::one);
    }
    void TearDown() override {
        if (LiveMPD::available()) LiveMPD::reset();
    }

    ToolResult call(const std::string& tool, const ToolArguments& arguments = std::nullopt) const {
        return tools_.bodyFor(tool)(arguments);
    }
    JSONValue answerJSON(const std::string& tool, const ToolArguments& arguments = std::nullopt) const {
        ToolResult result = call(tool, arguments);
        EXPECT_FALSE(result.isError) << result.text;
        return JSONValue::parse(result.text.substr(result.text.find('\n') + 1));
    }

    TemporaryDirectory directory_;
    AuthorizationStore authorization_{directory_.file("permissions.json")};
    std::shared_ptr<MPDMusicService> music_ = std::make_shared<MPDMusicService>();
    MusicKitTools tools_{music_, std::make_shared<FakeOutputVolume>(), authorization_};
};

TEST_F(MPDMusicKitToolsTest, SongsAndAlbumsArePlayedFromTheLibraryAndFoundAgainInTheQueue) {
    ToolResult song = call("music_play_song", JSONObject{{"song_name", "second TONE"}});
    EXPECT_EQ(song.text.substr(0, song.text.find('\n')), "Found and playing from library:") << song.text;
    JSONValue now = answerJSON("music_get_currently_playing");
    EXPECT_EQ(*now.find("currently_playing")->find("title"), JSONValue("Second Tone"));
    EXPECT_EQ(*now.find("currently_playing")->find("artist"), JSONValue("Test Artist"));
    EXPECT_EQ(*now.find("currently_playing")->find("state"), JSONValue("playing"));
    EXPECT_EQ(*answerJSON("music_get_current_queue").find("total_queue_length"), JSONValue(1));

    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "test album"}, {"artist_name", "TEST"}}),
              ToolResult::success("Now playing album from library: Test Album\nArtist: Test Artist\nTrack count: "
                                  "3\nAction: play_album\nSource: user_library\nStatus: success"));
    JSONValue queue = answerJSON("music_get_current_queue");
    EXPECT_EQ(*queue.find("total_queue_length"), JSONValue(3));
    EXPECT_EQ(*queue.find("current_track_index"), JSONValue(0));

    ToolResult third = call("music_play_song", JSONObject{{"song_name", "Third"}, {"artist_name", "artist"}});
    EXPECT_EQ(third.text.substr(0, third.text.find('\n')), "Found and playing from current queue:") << third.text;
    EXPECT_EQ(*answerJSON("music_get_current_queue").find("current_track_index"), JSONValue(2));

    EXPECT_FALSE(call("music_pause").isError);
    EXPECT_EQ(call("music_next_track").text,
              "Skipped to next track\nPrevious: Third Tone by Test Artist\nNow playing: Unknown Track by Unknown "
              "Artist\nAction: next_track\nStatus: success");
    EXPECT_EQ(call("music_previous_track").text,
              "Skipped to previous track\nPrevious: Third Tone by Test Artist\nNow playing: Second Tone by Test "
              "Artist\nAction: previous_track\nStatus: success");
    EXPECT_EQ(*answerJSON("music_get_currently_playing").find("currently_playing")->find("state"), JSONValue("paused"));
}

// A queue hit plays the entry whatever the player was doing.
TEST_F(MPDMusicKitToolsTest, ASongFoundInTheQueueIsPlayedFromAPausedOrStoppedPlayer) {
    call("music_play_album", JSONObject{{"album_name", "Test Album"}});
    EXPECT_FALSE(call("music_pause").isError);
    ToolResult third = call("music_play_song", JSONObject{{"song_name", "third"}});
    EXPECT_EQ(third.text.substr(0, third.text.find('\n')), "Found and playing from current queue:") << third.text;
    JSONValue now = answerJSON("music_get_currently_playing");
    EXPECT_EQ(*now.find("currently_playing")->find("title"), JSONValue("Third Tone"));
    EXPECT_EQ(*now.find("currently_playing")->find("state"), JSONValue("playing"));

    LiveMPD::reset();
    music_->setQueue(music_->libraryAlbums(1).at(0));  // queued, never played: no current entry
    ToolResult second = call("music_play_song", JSONObject{{"song_name", "Second"}});
    EXPECT_EQ(second.text.substr(0, second.text.find('\n')), "Found and playing from current queue:") << second.text;
    now = answerJSON("music_get_currently_playing");
    EXPECT_EQ(*now.find("currently_playing")->find("title"), JSONValue("Second Tone"));
    EXPECT_EQ(*now.find("currently_playing")->find("state"), JSONValue("playing"));
}

TEST_F(MPDMusicKitToolsTest, LibraryListingsAndSearchesReadTheDatabase) {
    JSONValue albums = answerJSON("music_get_library_albums", JSONObject{{"search", "TEST"}});
    EXPECT_EQ(*albums.find("count"), JSONValue(1));
    EXPECT_EQ(*albums.find("albums")->arrayValue()->at(0).find("track_count"), JSONValue(3));
    EXPECT_EQ(*answerJSON("music_get_library_tracks").find("count"), JSONValue(3));
    for (std::int64_t limit : {std::int64_t{2147483648}, std::int64_t{INT64_MAX}})
        EXPECT_EQ(*answerJSON("music_get_library_tracks", JSONObject{{"limit", limit}}).find("count"), JSONValue(3)) << limit;
    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "Unheard"}}).text,
              "Album not found in library or Apple Music catalog\nSearched album: Unheard\nSearched artist: "
              "any\nSearched locations: [user_library, apple_music_catalog]");
    ToolResult missing = call("music_play_song", JSONObject{{"song_name", "Unheard"}});
    EXPECT_FALSE(missing.isError);
    EXPECT_EQ(missing.text.substr(0, missing.text.find('\n')), "Song not found in queue, library, or Apple Music catalog:");
}

TEST_F(MPDMusicKitToolsTest, PlaylistsAreListedAndStartedByName) {
    call("music_play_album", JSONObject{{"album_name", "Test Album"}});
    LiveMPD::saveQueueAs("brimlet-test Evening");
    call("music_play_song", JSONObject{{"song_name", "First"}});

    JSONValue listed = answerJSON("music_get_playlists", JSONObject{{"playlist_name", "evening"}, {"track_limit", 2}});
    ASSERT_EQ(*listed.find("count"), JSONValue(1));
    const JSONValue& playlist = listed.find("playlists")->arrayValue()->at(0);
    EXPECT_EQ(*playlist.find("track_count"), JSONValue(3));
    EXPECT_EQ(playlist.find("tracks")->arrayValue()->size(), 2u);

    JSONValue started = answerJSON("music_start_playlist", JSONObject{{"playlist_name", "BRIMLET-TEST evening"}});
    EXPECT_EQ(*started.find("playlist_id"), JSONValue("brimlet-test Evening"));
    EXPECT_EQ(*answerJSON("music_get_current_queue").find("total_queue_length"), JSONValue(3));
    EXPECT_EQ(*answerJSON("music_get_currently_playing").find("player_state")->find("is_playing"), JSONValue(true));
}

TEST_F(MPDMusicKitToolsTest, TogglesChangeThePlayersModes) {
    music_->setRepeatMode(RepeatMode::none);
    EXPECT_EQ(*answerJSON("music_toggle_shuffle").find("new_mode"), JSONValue("songs"));
    EXPECT_EQ(*answerJSON("music_get_current_shuffle").find("is_shuffle_enabled"), JSONValue(true));
    for (const char* next : {"all", "one", "none"}) {
        ToolResult toggled = call("music_toggle_repeat");
        EXPECT_NE(toggled.text.find(std::string("\nNew mode: ") + next + "\n"), std::string::npos) << toggled.text;
        EXPECT_EQ(call("music_get_current_repeat").text.substr(0, 21 + std::string(next).size()),
                  std::string("Current repeat mode: ") + next);
    }
}

// With the player unreachable, the tools that own a failure text answer with it.
TEST(MPDMusicKitToolsUnreachableTest, PlayAndPlaySongAnswerTheirOwnFailureTexts) {
    TemporaryDirectory directory;
    AuthorizationStore authorization{directory.file("permissions.json")};
    authorization.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::authorized);
    auto absent = std::make_shared<MPDMusicService>("127.0.0.1", static_cast<unsigned>(freeLoopbackPort()),
                                                    std::chrono::milliseconds(500));
    MusicKitTools tools{absent, std::make_shared<FakeOutputVolume>(), authorization};
    struct Case {
        const char* tool;
        ToolArguments arguments;
        const char* prefix;
    };
    const Case cases[] = {
        {"music_play", std::nullopt, "Failed to start playback: Music player unavailable: "},
        {"music_play_song", JSONObject{{"song_name", "First"}}, "Failed to search for song: Music player unavailable: "},
    };
    for (const auto& c : cases) {
        ToolResult result = tools.bodyFor(c.tool)(c.arguments);
        EXPECT_TRUE(result.isError) << c.tool;
        EXPECT_EQ(result.text.rfind(c.prefix, 0), 0u) << result.text;
    }
}

}  // namespace
}  // namespace brimlet::testing
