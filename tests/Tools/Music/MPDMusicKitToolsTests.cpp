/*
 * Runs the MusicKitTools tool bodies against a live MPD through MPDMusicService, checking both the
 * exact answer texts and the player state left behind. The fixture resets MPD around each test,
 * grants media-library access, and holds one service that the tools use and the tests also call
 * directly to arrange or inspect the player. call runs a tool by name, and answerJSON parses the
 * JSON that follows an answer's first line. The cases cover playing from the queue and the
 * library, listings, playlist starts at MPD's queue limit, concurrent toggles and an unreachable
 * player.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Platform/Music/MPDMusicService.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Music/FakeOutputVolume.h"
#include "Tools/Music/MusicKitTools.h"
#include "Tools/Music/PlayerPicture.h"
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
        // Starting from a freshly reset server keeps queue, playlists and modes from one test out
        // of the next.
        LiveMPD::reset();
        // The tools receive this store, so with media-library access granted the music paths run
        // rather than the authorization refusal.
        authorization_.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::authorized);
        music_->setRepeatMode(RepeatMode::one);
    }
    void TearDown() override {
        // SetUp may have skipped the test with no server present, so the reset only runs when MPD
        // can be reached.
        if (LiveMPD::available()) LiveMPD::reset();
    }

    ToolResult call(const std::string& tool, const ToolArguments& arguments = std::nullopt) const {
        return tools_.bodyFor(tool)(arguments);
    }
    JSONValue answerJSON(const std::string& tool, const ToolArguments& arguments = std::nullopt) const {
        ToolResult result = call(tool, arguments);
        EXPECT_FALSE(result.isError) << result.text;
        // Answers are a heading line followed by JSON. If there were no newline, npos + 1 wraps to
        // 0 and the whole text is parsed.
        return JSONValue::parse(result.text.substr(result.text.find('\n') + 1));
    }

    TemporaryDirectory directory_;
    AuthorizationStore authorization_{directory_.file("permissions.json")};
    std::shared_ptr<MPDMusicService> music_ = std::make_shared<MPDMusicService>();
    // The volume device is in memory, so only the music service touches MPD.
    MusicKitTools tools_{music_, std::make_shared<FakeOutputVolume>(), authorization_};
};

TEST_F(MPDMusicKitToolsTest, SongsAndAlbumsArePlayedFromTheLibraryAndFoundAgainInTheQueue) {
    // Nothing queued, nothing to play.
    EXPECT_EQ(call("music_play"), ToolResult::failure("Failed to start playback: Nothing to play: the queue is empty"));
    // Confirms the failed play did not change the player.
    EXPECT_EQ(music_->state().playbackStatus, PlaybackStatus::stopped);

    // The song name is matched without regard to case: "second TONE" finds "Second Tone".
    ToolResult song = call("music_play_song", JSONObject{{"song_name", "second TONE"}});
    EXPECT_EQ(song.text.substr(0, song.text.find('\n')), "Found and playing from library:") << song.text;
    JSONValue now = answerJSON("music_get_currently_playing");
    EXPECT_EQ(*now.find("currently_playing")->find("title"), JSONValue("Second Tone"));
    EXPECT_EQ(*now.find("currently_playing")->find("artist"), JSONValue("Test Artist"));
    EXPECT_EQ(*now.find("currently_playing")->find("state"), JSONValue("playing"));
    // Playing one library song replaces the queue with just that song.
    EXPECT_EQ(*answerJSON("music_get_current_queue").find("total_queue_length"), JSONValue(1));

    // Both names match loosely: "test album" finds "Test Album", and "TEST" is accepted as the
    // artist for "Test Artist".
    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "test album"}, {"artist_name", "TEST"}}),
              ToolResult::success("Now playing album from library: Test Album\nArtist: Test Artist\nTrack count: "
                                  "3\nAction: play_album\nSource: user_library\nStatus: success"));
    JSONValue queue = answerJSON("music_get_current_queue");
    EXPECT_EQ(*queue.find("total_queue_length"), JSONValue(3));
    EXPECT_EQ(*queue.find("current_track_index"), JSONValue(0));

    // A song found in the queue answers its own album.
    ToolResult third = call("music_play_song", JSONObject{{"song_name", "Third"}, {"artist_name", "artist"}});
    // The album queued above holds Third Tone, so the queue is searched before the library.
    EXPECT_EQ(third.text.substr(0, third.text.find('\n')), "Found and playing from current queue:") << third.text;
    EXPECT_EQ(JSONValue::parse(third.text.substr(third.text.find('\n') + 1)),
              JSONValue(JSONObject{{"action", "play_song"},
                                   {"status", "success"},
                                   {"source", "current_queue"},
                                   {"song", "Third Tone"},
                                   {"artist", "Test Artist"},
                                   {"album", "Test Album"}}));
    // Index 2 is the third of the album's three entries.
    EXPECT_EQ(*answerJSON("music_get_current_queue").find("current_track_index"), JSONValue(2));

    EXPECT_FALSE(call("music_pause").isError);
    // Third Tone is the last entry, so skipping forward leaves no current song, which the answer
    // reports as Unknown Track.
    EXPECT_EQ(call("music_next_track").text,
              "Skipped to next track\nPrevious: Third Tone by Test Artist\nNow playing: Unknown Track by Unknown "
              "Artist\nAction: next_track\nStatus: success");
    EXPECT_EQ(call("music_previous_track").text,
              "Skipped to previous track\nPrevious: Third Tone by Test Artist\nNow playing: Second Tone by Test "
              "Artist\nAction: previous_track\nStatus: success");
    // The pause taken before the skips is still in effect afterwards.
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
    // Queued straight through the service, so the tool has to play from a queue with no current
    // entry.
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
    // Limits above the 32-bit range, up to INT64_MAX, must still list every one of the three
    // tracks.
    for (std::int64_t limit : {std::int64_t{2147483648}, std::int64_t{INT64_MAX}})
        EXPECT_EQ(*answerJSON("music_get_library_tracks", JSONObject{{"limit", limit}}).find("count"), JSONValue(3)) << limit;
    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "Unheard"}}).text,
              "Album not found in library or Apple Music catalog\nSearched album: Unheard\nSearched artist: "
              "any\nSearched locations: [user_library, apple_music_catalog]");
    ToolResult missing = call("music_play_song", JSONObject{{"song_name", "Unheard"}});
    // A song that cannot be found is an ordinary answer, not an error result.
    EXPECT_FALSE(missing.isError);
    EXPECT_EQ(missing.text.substr(0, missing.text.find('\n')), "Song not found in queue, library, or Apple Music catalog:");
}

TEST_F(MPDMusicKitToolsTest, PlaylistsAreListedAndStartedByName) {
    call("music_play_album", JSONObject{{"album_name", "Test Album"}});
    // The three-entry album queue is saved as a playlist first, then replaced by a single song.
    // Starting the playlist must therefore bring back all three entries.
    LiveMPD::saveQueueAs("brimlet-test Evening");
    call("music_play_song", JSONObject{{"song_name", "First"}});

    // "evening" matches the saved name regardless of case. track_limit 2 trims the listed tracks,
    // while track_count still reports all three.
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

// MPD's longest queue by default.
constexpr size_t longestQueue = 16384;

// A playlist that would leave no song, or that MPD cannot hold whole, is
// refused before the queue is touched; one that fits once the old entries
// are gone replaces them.
TEST_F(MPDMusicKitToolsTest, APlaylistStartThatCannotPlayTheWholePlaylistLeavesThePlayerAsItWas) {
    struct Case {
        const char* playlist;
        std::vector<std::string> uris;
        const char* failure;  // none: started
    };
    // The four cases are no songs, only URIs that are not in the database, one entry over MPD's
    // limit, and exactly the limit, which is the only one expected to start.
    const Case cases[] = {
        {"brimlet-test empty", {}, "Failed to start playlist: Playlist is empty"},
        {"brimlet-test missing", {"Gone Artist/gone.flac", "Gone Artist/lost.flac"},
         "Failed to start playlist: None of the playlist's songs is in the music library"},
        {"brimlet-test too large", std::vector<std::string>(longestQueue + 1, LiveMPD::firstTone),
         "Failed to start playlist: Playlist is too large"},
        {"brimlet-test longest", std::vector<std::string>(longestQueue, LiveMPD::secondTone), nullptr},
    };
    for (const auto& c : cases) {
        LiveMPD::writePlaylist(c.playlist, c.uris);
        // Each case starts from the album with its second entry playing, so the before picture
        // holds a queue and a current entry that a refusal must keep.
        call("music_play_album", JSONObject{{"album_name", "Test Album"}});
        music_->play(music_->queue().entries.at(1));
        PlayerPicture before = PlayerPicture::of(*music_);
        ToolResult result = call("music_start_playlist", JSONObject{{"playlist_name", c.playlist}});
        if (c.failure) {
            EXPECT_EQ(result, ToolResult::failure(c.failure));
            EXPECT_EQ(PlayerPicture::of(*music_), before) << c.playlist;
            continue;
        }
        EXPECT_FALSE(result.isError) << result.text;
        MusicQueue queue = music_->queue();
        EXPECT_EQ(queue.entries.size(), longestQueue);
        // An empty id stands for no current entry, so a missing current entry fails the comparison
        // with the first entry's id.
        EXPECT_EQ(queue.currentEntry ? queue.currentEntry->id : "", queue.entries.at(0).id);
        EXPECT_EQ(music_->state().playbackStatus, PlaybackStatus::playing);
    }
}

// A song already queued is played by its own entry, in order and shuffled:
// under consume, every entry that started and was left is gone from the
// queue, so the queue shows that no entry was passed over.
TEST_F(MPDMusicKitToolsTest, ASongInTheQueueIsPlayedWithoutPassingOverOtherEntries) {
    struct Case {
        const char* mode;
        ShuffleMode shuffle;
    };
    const Case cases[] = {{"in order", ShuffleMode::off}, {"shuffled", ShuffleMode::songs}};
    // Only the sixth entry is Third Tone; the other five repeat the first and second tones, so
    // finding "third" must jump straight to entry 5.
    LiveMPD::writePlaylist("brimlet-test mixed", {LiveMPD::firstTone, LiveMPD::secondTone, LiveMPD::firstTone,
                                                  LiveMPD::secondTone, LiveMPD::firstTone, LiveMPD::thirdTone});
    for (const auto& c : cases) {
        music_->setQueue(*music_->playlistWithIdentifier("brimlet-test mixed"));
        // Consume is switched on after the queue is set, so entries are removed only once they
        // have started and been left.
        LiveMPD::setConsume(true);
        music_->setShuffleMode(c.shuffle);
        std::vector<MusicQueueEntry> entries = music_->queue().entries;
        music_->play(entries.at(0));
        PlayerPicture before = PlayerPicture::of(*music_);
        ToolResult result = call("music_play_song", JSONObject{{"song_name", "third"}});
        EXPECT_EQ(result.text.substr(0, result.text.find('\n')), "Found and playing from current queue:") << result.text;
        PlayerPicture after = PlayerPicture::of(*music_);
        // The first entry, which was playing, may have played to its end and
        // been consumed on a slow machine: every other entry must still be there.
        auto withoutFirst = [&](std::vector<std::string> ids) {
            // A prefix test: rfind at position 0 matches the picture lines that begin with the
            // first entry's id and a space.
            std::erase_if(ids, [&](const std::string& id) { return id.rfind(entries.at(0).id + " ", 0) == 0; });
            return ids;
        };
        EXPECT_EQ(withoutFirst(after.entries), withoutFirst(before.entries)) << c.mode;
        // Whether shuffled or not, the played entry must be the sixth one, reached without
        // skipping through the others.
        EXPECT_EQ(after.current, entries.at(5).id) << c.mode;
        EXPECT_EQ(after.status, PlaybackStatus::playing) << c.mode;
    }
}

// Toggles called at once each answer the step they took: the steps chain from
// the mode before to the mode after, none taken twice.
TEST_F(MPDMusicKitToolsTest, TogglesCalledAtOnceEachAnswerTheStateTheyLeft) {
    // Each thread writes its own answer slot. The vector is sized up front and never grows, so the
    // references stay valid until every thread is joined.
    auto together = [&](const char* tool, int callers) {
        std::vector<std::string> answers(static_cast<size_t>(callers));
        std::vector<std::thread> threads;
        for (auto& answer : answers) threads.emplace_back([&, tool] { answer = call(tool).text; });
        for (auto& thread : threads) thread.join();
        return answers;
    };
    // Reads either the JSON form or the plain-text form of a toggle answer. From "previous_mode":
    // "off" it skips the quote, colon and spaces and stops at the next quote, giving "off". A
    // missing key gives "?".
    auto step = [](const std::string& answer) {  // "from>to"
        auto value = [&](const std::string& key) {
            auto at = answer.find(key);
            if (at == std::string::npos) return std::string("?");
            at = answer.find_first_not_of(" \":", at + key.size());
            return answer.substr(at, answer.find_first_of("\"\n", at) - at);
        };
        return answer.find("previous_mode") != std::string::npos ? value("previous_mode") + ">" + value("new_mode")
                                                                 : value("Previous mode") + ">" + value("New mode");
    };
    // Several rounds give the threads more chances to interleave differently.
    for (int round = 0; round < 8; ++round) {
        music_->setShuffleMode(ShuffleMode::off);
        music_->setRepeatMode(RepeatMode::none);
        std::multiset<std::string> shuffleSteps;
        for (const auto& answer : together("music_toggle_shuffle", 4)) shuffleSteps.insert(step(answer));
        // Four shuffle toggles from off must form off>songs>off>songs>off, so each step shows up
        // twice and the mode ends at off.
        EXPECT_EQ(shuffleSteps, (std::multiset<std::string>{"off>songs", "off>songs", "songs>off", "songs>off"}))
            << "round " << round;
        EXPECT_EQ(music_->state().shuffleMode, ShuffleMode::off);
        std::multiset<std::string> repeatSteps;
        for (const auto& answer : together("music_toggle_repeat", 3)) repeatSteps.insert(step(answer));
        // Three repeat toggles must run the whole cycle none>all>one>none, each step once.
        EXPECT_EQ(repeatSteps, (std::multiset<std::string>{"all>one", "none>all", "one>none"})) << "round " << round;
        EXPECT_EQ(music_->state().repeatMode, RepeatMode::none);
    }
}

TEST_F(MPDMusicKitToolsTest, TogglesChangeThePlayersModes) {
    // SetUp left repeat at one, so the cycle is started from none.
    music_->setRepeatMode(RepeatMode::none);
    EXPECT_EQ(*answerJSON("music_toggle_shuffle").find("new_mode"), JSONValue("songs"));
    EXPECT_EQ(*answerJSON("music_get_current_shuffle").find("is_shuffle_enabled"), JSONValue(true));
    for (const char* next : {"all", "one", "none"}) {
        ToolResult toggled = call("music_toggle_repeat");
        EXPECT_NE(toggled.text.find(std::string("\nNew mode: ") + next + "\n"), std::string::npos) << toggled.text;
        // 21 is the length of "Current repeat mode: ", so this compares the heading plus the mode
        // name.
        EXPECT_EQ(call("music_get_current_repeat").text.substr(0, 21 + std::string(next).size()),
                  std::string("Current repeat mode: ") + next);
    }
}

// With the player unreachable, the tools that own a failure text answer with it.
TEST(MPDMusicKitToolsUnreachableTest, PlayAndPlaySongAnswerTheirOwnFailureTexts) {
    TemporaryDirectory directory;
    AuthorizationStore authorization{directory.file("permissions.json")};
    authorization.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::authorized);
    // A loopback port from freeLoopbackPort with a 500 ms timeout is used to reach an absent
    // player.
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
        // Only the prefix is checked, because the text after "Music player unavailable: " depends
        // on the connection error.
        EXPECT_EQ(result.text.rfind(c.prefix, 0), 0u) << result.text;
    }
}

}  // namespace
}  // namespace brimlet::testing
