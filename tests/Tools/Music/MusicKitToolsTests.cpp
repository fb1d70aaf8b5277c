/*
 * Exercises the music playback tools through the shared fixture. Each test sets up the fake
 * player's queue, current index, player state or failures keyed by operation name, then dispatches
 * a tool by name with `call`. It checks the exact ToolResult, or its headline and parsed JSON
 * answer, together with the actions the fake recorded. Authorization gating is covered first, then
 * playback control, playing a song found in the queue, library or catalog, the now-playing report,
 * system volume, and shuffle and repeat. Tests clear `calls` between steps so that each action
 * check sees only the step under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Tools/Music/MusicToolsFixture.h"

namespace brimlet::testing {
namespace {

using MusicKitToolsTest = MusicToolsFixture;

// The exact text that every gated tool answers with when media-library access is not authorized.
// It is compared whole, so any change to the tool's wording breaks every refusal check.
const std::string refusal = "Permission denied for Apple Music. Please grant permission in System Preferences.";

// Gathers the name of every registered tool, so the refusal test also covers tools added later
// without any change to the test.
std::vector<std::string> toolNames() {
    std::vector<std::string> names;
    for (const auto& tool : MusicKitTools::allTools()) names.push_back(tool.name);
    return names;
}

// For each of the three statuses that are not authorized, every tool except the two volume tools
// must answer the refusal and record no player call. A queue with a current entry is set up first,
// so a refusal cannot be mistaken for an empty-queue failure.
TEST_F(MusicKitToolsTest, WithoutMediaLibraryAccessEveryToolButVolumeRefusesAndTouchesNothing) {
    music_->queueTitles({"One", "Two"});
    music_->current = 0;
    for (auto status : {AuthorizationStatus::notDetermined, AuthorizationStatus::denied, AuthorizationStatus::restricted}) {
        authorization_.setStatus(AuthorizationService::mediaLibrary, status);
        for (const auto& name : toolNames()) {
            if (name == "music_get_volume" || name == "music_set_volume") continue;
            // Cleared for each tool, so an empty `calls` shows that this tool touched nothing,
            // whatever earlier tools in the loop did.
            music_->calls.clear();
            EXPECT_EQ(call(name), ToolResult::failure(refusal)) << name;
            EXPECT_TRUE(music_->calls.empty()) << name;
        }
    }
    // The loop leaves media-library access at restricted, so these two calls show that the volume
    // tools still run without access.
    EXPECT_FALSE(call("music_get_volume").isError);
    EXPECT_FALSE(call("music_set_volume", JSONObject{{"volume", 0.5}}).isError);
}

// With the status undetermined, the consent prompter is consulted. Its authorized answer lets
// `music_pause` through, and the answer is stored as the new status.
TEST_F(MusicKitToolsTest, AnUndeterminedAccessIsAskedForOnEveryCall) {
    authorization_.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::notDetermined);
    int prompts = 0;
    // The prompter receives the service being asked about and the asker. The status it returns is
    // taken as the user's answer.
    authorization_.setConsentPrompter([&](AuthorizationService service, AuthorizationStore::Asker) {
        ++prompts;
        EXPECT_EQ(service, AuthorizationService::mediaLibrary);
        return std::optional<AuthorizationStatus>(AuthorizationStatus::authorized);
    });
    EXPECT_FALSE(call("music_pause").isError);
    // Exactly one prompt for the one call, so the tool asks once and does not prompt a second time
    // within that call.
    EXPECT_EQ(prompts, 1);
    // The answer is written back to the authorization store, not just used for this one call.
    EXPECT_EQ(authorization_.status(AuthorizationService::mediaLibrary), AuthorizationStatus::authorized);
}

// MARK: - Playback control

TEST_F(MusicKitToolsTest, PlayNamesResumedOrStartedPlaybackByTitle) {
    // With nothing queued there is nothing to play.
    EXPECT_EQ(call("music_play"), ToolResult::failure("Failed to start playback: Nothing to play: the queue is empty"));

    // Without a current entry, play reports "Started" and names entry 0. The fixture gives each
    // entry the artist "Artist <index>", hence "Artist 0".
    music_->queueTitles({"Intro", "Shape of You"});
    EXPECT_EQ(call("music_play").text,
              "Started playback\nNow playing: Intro by Artist 0\nAction: play\nStatus: success");

    // The two titles are equal, entry 1 is current and its subtitle is removed. The answer reads
    // "Resumed" with "Unknown Artist", which shows that the current entry itself is named, not the
    // first entry with that title.
    music_->queueTitles({"Same", "Same"});
    music_->current = 1;
    music_->entries[1].subtitle.reset();
    EXPECT_EQ(call("music_play").text,
              "Resumed playback\nNow playing: Same by Unknown Artist\nAction: play\nStatus: success");

    // A failure injected under "play" comes back as an error with the tool's own prefix in front
    // of the player's message.
    music_->failures["play"] = "the device is busy";
    EXPECT_EQ(call("music_play"), ToolResult::failure("Failed to start playback: the device is busy"));
}

// Pause needs no queue. With nothing queued it still succeeds and falls back to "Unknown Track by
// Unknown Artist" for the paused track.
TEST_F(MusicKitToolsTest, PauseReportsTheCurrentTrackEvenWhenNothingIsQueued) {
    EXPECT_EQ(call("music_pause"), ToolResult::success("Playback paused\nPaused track: Unknown Track by Unknown "
                                                       "Artist\nAction: pause\nStatus: success"));
    music_->queueTitles({"Intro"});
    music_->current = 0;
    EXPECT_EQ(call("music_pause").text, "Playback paused\nPaused track: Intro by Artist 0\nAction: pause\nStatus: success");
    // Both pauses reach the player, including the one made while nothing was queued.
    EXPECT_EQ(music_->actions(), (std::vector<std::string>{"pause", "pause"}));
}

// Next and previous name the track they are about to leave and predict its neighbour from the
// queue at the current index plus or minus one. When no neighbour exists past either end, the
// prediction falls back to the unknown names.
TEST_F(MusicKitToolsTest, SkippingNamesThePredictedNeighbour) {
    struct Case {
        const char* tool;
        size_t current;
        std::string text;
    };
    // Each case uses the queue A, B, C. From 0, next gives B. From 2, next runs off the end. From
    // 2, previous gives B. From 0, previous runs before the start.
    const Case cases[] = {
        {"music_next_track", 0,
         "Skipped to next track\nPrevious: A by Artist 0\nNow playing: B by Artist 1\nAction: next_track\nStatus: success"},
        {"music_next_track", 2,
         "Skipped to next track\nPrevious: C by Artist 2\nNow playing: Unknown Track by Unknown Artist\nAction: "
         "next_track\nStatus: success"},
        {"music_previous_track", 2,
         "Skipped to previous track\nPrevious: C by Artist 2\nNow playing: B by Artist 1\nAction: "
         "previous_track\nStatus: success"},
        {"music_previous_track", 0,
         "Skipped to previous track\nPrevious: A by Artist 0\nNow playing: Unknown Track by Unknown Artist\nAction: "
         "previous_track\nStatus: success"},
    };
    for (const auto& c : cases) {
        // The queue and current index are rebuilt for every case, so one case's skip cannot carry
        // over into the next.
        music_->queueTitles({"A", "B", "C"});
        music_->current = c.current;
        music_->calls.clear();
        EXPECT_EQ(call(c.tool), ToolResult::success(c.text)) << c.tool << " " << c.current;
        // Exactly one recorded action per skip, so predicting the neighbour adds no player action
        // of its own.
        EXPECT_EQ(music_->actions().size(), 1u);
    }
}

TEST_F(MusicKitToolsTest, SkippingWithoutCurrentEntryOrWithAFailingPlayerIsAnError) {
    music_->queueTitles({"A", "B"});
    // With a queue but no current entry, both skips fail before anything is sent to the player, as
    // the empty action list below confirms.
    EXPECT_EQ(call("music_next_track"), ToolResult::failure("No track is currently playing"));
    EXPECT_EQ(call("music_previous_track"), ToolResult::failure("No track is currently playing"));
    EXPECT_TRUE(music_->actions().empty());

    music_->current = 0;
    // Failures keyed "next" and "previous" make the player's skip fail. Each tool puts its own
    // prefix before the player's message.
    music_->failures["next"] = "Not playing";
    music_->failures["previous"] = "Not playing";
    EXPECT_EQ(call("music_next_track"), ToolResult::failure("Failed to skip to next track: Not playing"));
    EXPECT_EQ(call("music_previous_track"), ToolResult::failure("Failed to skip to previous track: Not playing"));
}

// A failure while reading the queue is not turned into a ToolResult for pause. It is thrown as
// DomainError for the dispatcher to handle.
TEST_F(MusicKitToolsTest, AnUnreachablePlayerIsRaisedToTheDispatcher) {
    music_->failures["queue"] = "Music player unavailable: Connection refused";
    EXPECT_THROW(call("music_pause"), DomainError);
}

// Unlike pause, play and play_song catch the same queue-read failure and wrap it in their own
// prefixes. Nothing reaches the player in either case.
TEST_F(MusicKitToolsTest, PlayAndPlaySongAnswerTheirOwnFailureTextsWhenThePlayerCannotBeRead) {
    music_->failures["queue"] = "Music player unavailable: Connection refused";
    struct Case {
        const char* tool;
        ToolArguments arguments;
        const char* text;
    };
    const Case cases[] = {
        {"music_play", std::nullopt, "Failed to start playback: Music player unavailable: Connection refused"},
        {"music_play_song", JSONObject{{"song_name", "Intro"}},
         "Failed to search for song: Music player unavailable: Connection refused"},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.tool, c.arguments), ToolResult::failure(c.text)) << c.tool;
    EXPECT_TRUE(music_->actions().empty());
}

// MARK: - Playing a song by name

// Wherever the current entry is, the one found is played by its identifier:
// no entry is skipped over.
TEST_F(MusicKitToolsTest, PlaySongPlaysAQueueEntryByItsOwnIdentifier) {
    // A starting current index paired with a search text for the song name.
    struct Case {
        size_t current;
        std::string songName;
    };
    // "shape", "SHAPE" and "of you" all match entry 3, "Shape of You", by a case-insensitive part
    // of the title. The current entry is before it, after it, or on it.
    const Case cases[] = {{0, "shape"}, {4, "SHAPE"}, {3, "of you"}};
    for (const auto& c : cases) {
        music_->queueTitles({"Intro", "Song", "Other", "Shape of You", "Outro"});
        // With entry 3's subtitle removed, the answer must fall back to "Unknown Artist", and the
        // album is reported as "Unknown".
        music_->entries[3].subtitle.reset();
        music_->current = c.current;
        music_->calls.clear();
        ToolResult result = call("music_play_song", JSONObject{{"song_name", c.songName}});
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(headline(result), "Found and playing from current queue:");
        EXPECT_EQ(answerJSON(result), JSONValue(JSONObject{{"action", "play_song"},
                                                           {"status", "success"},
                                                           {"source", "current_queue"},
                                                           {"song", "Shape of You"},
                                                           {"artist", "Unknown Artist"},
                                                           {"album", "Unknown"}}));
        // The only action is "play e3", the found entry played by its identifier. No next or
        // previous steps are recorded, whatever the distance from the current entry.
        EXPECT_EQ(music_->actions(), std::vector<std::string>{"play e3"}) << c.songName;
        EXPECT_EQ(music_->current, 3u);
        // The fake marks the player as playing and moves the current index to the entry that was
        // played.
        EXPECT_EQ(music_->playerState.playbackStatus, PlaybackStatus::playing);
    }
}

// Even with no current entry, the queue match is played directly by its identifier, e2.
TEST_F(MusicKitToolsTest, PlaySongStartsAQueueEntryWhenNothingIsCurrentOrTheStartFails) {
    music_->queueTitles({"Intro", "Song", "Shape of You"});
    ToolResult result = call("music_play_song", JSONObject{{"song_name", "shape"}});
    EXPECT_EQ(headline(result), "Found and playing from current queue:");
    EXPECT_EQ(music_->actions(), std::vector<std::string>{"play e2"});
    EXPECT_EQ(music_->current, 2u);

    // A failing play is not followed by a library search. It ends the call with the "Failed to
    // search for song" prefix.
    music_->failures["play"] = "Not playing";
    EXPECT_EQ(call("music_play_song", JSONObject{{"song_name", "intro"}}),
              ToolResult::failure("Failed to search for song: Not playing"));
}

// Entry 0 matches "hit" but has no item identifier, so it is passed over and e2 is played. The
// artist filter "artist" matches "Artist 2" regardless of case.
TEST_F(MusicKitToolsTest, PlaySongPassesOverEntriesWithoutItem) {
    music_->queueTitles({"Hit", "Filler", "Hit"});
    music_->entries[0].itemID.reset();
    music_->current = 1;
    ToolResult result = call("music_play_song", JSONObject{{"song_name", "hit"}, {"artist_name", "artist"}});
    EXPECT_EQ(music_->actions(), std::vector<std::string>{"play e2"});
    // The answer names Artist 2, which confirms that entry 2 was the one chosen.
    EXPECT_EQ(*answerJSON(result).find("artist"), JSONValue("Artist 2"));
}

// "RICE" matches no queue title, so the library is asked with the song and artist exactly as
// given. Its match, lib-2, replaces the queue and is played. The missing album is reported as
// "Unknown".
TEST_F(MusicKitToolsTest, PlaySongFallsBackToTheLibraryThenTheCatalog) {
    music_->queueTitles({"Intro"});
    music_->songs = {song("lib-1", "Blue and White", "Jay", "Album One"), song("lib-2", "Rice Field", "Jay")};
    ToolResult library = call("music_play_song", JSONObject{{"song_name", "RICE"}, {"artist_name", "jay"}});
    EXPECT_EQ(headline(library), "Found and playing from library:");
    EXPECT_EQ(answerJSON(library), JSONValue(JSONObject{{"action", "play_song"},
                                                        {"status", "success"},
                                                        {"source", "user_library"},
                                                        {"song", "Rice Field"},
                                                        {"artist", "Jay"},
                                                        {"album", "Unknown"}}));
    // The library lookup comes before the play, and the song is queued by its library identifier.
    EXPECT_EQ(music_->actions(), (std::vector<std::string>{"librarySong RICE jay", "setQueueAndPlay song lib-2"}));

    music_->calls.clear();
    // The catalog list is reached only after the library finds nothing for "Far". It is queried
    // with a limit of 25, and the library lookup records "any" because no artist was given.
    music_->catalogSongList = {song("cat-1", "Far Away", "Nora", "Skies")};
    ToolResult catalog = call("music_play_song", JSONObject{{"song_name", "Far"}});
    EXPECT_EQ(headline(catalog), "Found and playing from Apple Music:");
    EXPECT_EQ(*answerJSON(catalog).find("source"), JSONValue("apple_music_catalog"));
    EXPECT_EQ(*answerJSON(catalog).find("album"), JSONValue("Skies"));
    EXPECT_EQ(music_->actions(),
              (std::vector<std::string>{"librarySong Far any", "catalogSongs Far 25", "setQueueAndPlay song cat-1"}));
}

// Finding nothing is a success answer, not an error. It reports the searched song, the searched
// artist and all three places that were searched.
TEST_F(MusicKitToolsTest, PlaySongReportsWhatItSearchedWhenNothingMatches) {
    music_->songs = {song("lib-1", "Shape of You", "Ed")};
    struct Case {
        JSONObject arguments;
        std::string searchedArtist;
    };
    // A title with no match reports the artist as "any". An empty artist_name is reported as an
    // empty string rather than "any", and it leaves the library's "Shape of You" unmatched. An
    // empty song name is searched rather than refused.
    const Case cases[] = {
        {{{"song_name", "Nowhere Song"}}, "any"},
        {{{"song_name", "Shape"}, {"artist_name", ""}}, ""},
        {{{"song_name", ""}}, "any"},
    };
    for (const auto& c : cases) {
        ToolResult result = call("music_play_song", c.arguments);
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(headline(result), "Song not found in queue, library, or Apple Music catalog:");
        JSONValue json = answerJSON(result);
        EXPECT_EQ(*json.find("status"), JSONValue("not_found"));
        EXPECT_EQ(*json.find("searched_song"), *c.arguments.at("song_name").stringValue());
        EXPECT_EQ(*json.find("searched_artist"), JSONValue(c.searchedArtist));
        EXPECT_EQ(*json.find("searched_locations"),
                  JSONValue(JSONArray{"current_queue", "user_library", "apple_music_catalog"}));
    }
}

TEST_F(MusicKitToolsTest, PlaySongRefusesAMissingNameAndStopsAtAFailingLibrary) {
    // No arguments, an empty object and a numeric song_name all count as missing.
    for (const ToolArguments& arguments : {ToolArguments{}, ToolArguments{JSONObject{}},
                                           ToolArguments{JSONObject{{"song_name", 5}}}})
        EXPECT_EQ(call("music_play_song", arguments), ToolResult::failure("Error: song_name parameter is required"));
    // A library failure stops the search. Only the library lookup is recorded, so the catalog is
    // never asked.
    music_->failures["librarySong"] = "library offline";
    EXPECT_EQ(call("music_play_song", JSONObject{{"song_name", "x"}}),
              ToolResult::failure("Failed to search for song: library offline"));
    EXPECT_EQ(music_->actions(), std::vector<std::string>{"librarySong x any"});
}

// MARK: - Now playing

TEST_F(MusicKitToolsTest, CurrentlyPlayingDescribesTheEntryAndThePlayer) {
    // With an empty queue there is no current entry to describe, so the call fails.
    EXPECT_EQ(call("music_get_currently_playing"), ToolResult::failure("No track is currently playing"));

    music_->queueTitles({"Intro", "Paused Song"});
    music_->entries[1].subtitle.reset();
    music_->current = 1;
    // The fields in order are playback status, rate, shuffle mode, repeat mode and playback time.
    // Absent shuffle and repeat are reported as "off" and "none".
    music_->playerState = {PlaybackStatus::paused, 0.0f, std::nullopt, std::nullopt, 12.5};
    // Keys sorted, a whole rate written as an integer.
    EXPECT_EQ(call("music_get_currently_playing"), ToolResult::success(R"(Currently playing information:
{
  "currently_playing" : {
    "artist" : "Unknown Artist",
    "id" : "s1",
    "playback_rate" : 0,
    "playback_time" : 12.5,
    "state" : "paused",
    "title" : "Paused Song",
    "type" : "track"
  },
  "player_state" : {
    "is_playing" : false,
    "repeat_mode" : "none",
    "shuffle_mode" : "off"
  }
})"));

    // Without an item identifier, the track's id, title, artist and type are left out, and only
    // rate, time and state remain. The status "other" reads as "unknown". is_playing stays false
    // at rate 1 because the status is not "playing".
    music_->entries[1].itemID.reset();
    music_->playerState = {PlaybackStatus::other, 1.0f, ShuffleMode::songs, RepeatMode::one, 0};
    EXPECT_EQ(call("music_get_currently_playing"), ToolResult::success(R"(Currently playing information:
{
  "currently_playing" : {
    "playback_rate" : 1,
    "playback_time" : 0,
    "state" : "unknown"
  },
  "player_state" : {
    "is_playing" : false,
    "repeat_mode" : "one",
    "shuffle_mode" : "songs"
  }
})"));
}

// MARK: - System output volume

TEST_F(MusicKitToolsTest, SetVolumeTakesNumbersOfEitherKindWithinRangeAndTruncatesThePercentage) {
    // Each case pairs the volume arguments with the whole answer expected for them.
    struct Case {
        ToolArguments arguments;
        ToolResult answer;
    };
    // The answer to a volume set, which is written back as given (a whole one as an integer).
    const auto setTo = [](const std::string& volume, const std::string& percentage) {
        // Builds the expected pretty-printed answer with its keys in sorted order. The volume and
        // percentage texts are inserted exactly as the caller writes them.
        return ToolResult::success("Volume set successfully:\n{\n  \"action\" : \"set_volume\",\n  \"status\" : \"success\",\n"
                                   "  \"volume\" : " + volume + ",\n  \"volume_percentage\" : " + percentage + "\n}");
    };
    // Given when the volume is absent or is not a number.
    const ToolResult missing = ToolResult::failure("Missing required parameter: volume (0.0-1.0)");
    // Given for any number outside 0 to 1.
    const ToolResult range = ToolResult::failure("Volume must be between 0.0 and 1.0");
    // Integers and floating numbers are both accepted. The percentage is truncated, not rounded,
    // so 0.755 gives 75 and 0.29 gives 28. INT64_MAX is refused as out of range, and the string
    // "0.5" counts as missing rather than being converted.
    const Case cases[] = {
        {JSONObject{{"volume", 0.5}}, setTo("0.5", "50")},
        {JSONObject{{"volume", 0.29}}, setTo("0.29", "28")},  // 0.29 * 100 is 28.999...
        {JSONObject{{"volume", 0.755}}, setTo("0.755", "75")},
        {JSONObject{{"volume", 0.0}}, setTo("0", "0")},
        {JSONObject{{"volume", 1.0}}, setTo("1", "100")},
        {JSONObject{{"volume", 1}}, setTo("1", "100")},  // a whole number without its fraction is that number
        {JSONObject{{"volume", 0}}, setTo("0", "0")},
        {JSONObject{{"volume", 2}}, range},
        {JSONObject{{"volume", -1}}, range},
        {JSONObject{{"volume", INT64_MAX}}, range},
        {JSONObject{{"volume", "0.5"}}, missing},
        {JSONObject{}, missing},
        {std::nullopt, missing},
        {JSONObject{{"volume", 1.5}}, range},
        {JSONObject{{"volume", -0.1}}, range},
    };
    for (const auto& c : cases) {
        // Reset for each case, so an error case can show that the device was never written.
        volume_->writes = 0;
        EXPECT_EQ(call("music_set_volume", c.arguments), c.answer);
        if (c.answer.isError) {
            EXPECT_EQ(volume_->writes, 0);
            continue;
        }
        // The device receives the argument as a float. For integer arguments numberValue still
        // yields the number.
        EXPECT_EQ(volume_->value, static_cast<float>(*c.arguments->at("volume").numberValue()));
    }
}

TEST_F(MusicKitToolsTest, GetVolumeReadsTheDeviceAndReportsItsFailures) {
    // A stored 0.755 is read back as 0.755 and truncated to 75 percent, the same as when it is
    // set.
    volume_->value = 0.755f;
    ToolResult result = call("music_get_volume");
    EXPECT_EQ(result, ToolResult::success("Current volume:\n{\n  \"volume\" : 0.755,\n  \"volume_percentage\" : 75\n}"));

    // A read failure is wrapped in the "Failed to get system volume" prefix.
    volume_->readFailure = "Failed to get default output device";
    EXPECT_EQ(call("music_get_volume"),
              ToolResult::failure("Failed to get system volume: Failed to get default output device"));
    // A write failure is wrapped in the "Failed to set system volume" prefix. The range check
    // passes first, because 0.5 is valid.
    volume_->writeFailure = "Failed to set volume";
    EXPECT_EQ(call("music_set_volume", JSONObject{{"volume", 0.5}}),
              ToolResult::failure("Failed to set system volume: Failed to set volume"));
}

// MARK: - Shuffle and repeat

TEST_F(MusicKitToolsTest, ShuffleIsReadAsOffWhenAbsentAndTogglesBetweenOffAndSongs) {
    // An absent shuffle mode is read as "off" and not enabled.
    music_->playerState.shuffleMode.reset();
    EXPECT_EQ(answerJSON(call("music_get_current_shuffle")),
              JSONValue(JSONObject{{"shuffle_mode", "off"}, {"is_shuffle_enabled", false}}));
    // The fake keeps the new mode between iterations, so two toggles go from off to songs and back
    // to off.
    for (auto [previous, next] : {std::pair{"off", "songs"}, std::pair{"songs", "off"}}) {
        ToolResult result = call("music_toggle_shuffle");
        EXPECT_EQ(headline(result), "Shuffle mode toggled:");
        EXPECT_EQ(answerJSON(result), JSONValue(JSONObject{{"action", "toggle_shuffle"},
                                                           {"previous_mode", previous},
                                                           {"new_mode", next},
                                                           {"status", "success"}}));
    }
    // Any mode other than off counts as enabled, and toggling from it always goes to off.
    music_->playerState.shuffleMode = ShuffleMode::other;
    EXPECT_EQ(*answerJSON(call("music_get_current_shuffle")).find("is_shuffle_enabled"), JSONValue(true));
    EXPECT_EQ(*answerJSON(call("music_toggle_shuffle")).find("new_mode"), JSONValue("off"));
}

TEST_F(MusicKitToolsTest, RepeatCyclesNoneAllOneAndAnswersInLines) {
    // An absent repeat mode is read as "none". The answer is given as lines of text, not JSON.
    music_->playerState.repeatMode.reset();
    EXPECT_EQ(call("music_get_current_repeat"),
              ToolResult::success("Current repeat mode: none\nRepeat mode: none\nIs repeat enabled: false"));
    // Three toggles cycle none to all, all to one, and one back to none, with the state kept
    // between calls.
    for (auto [from, to] : {std::pair{"none", "all"}, std::pair{"all", "one"}, std::pair{"one", "none"}}) {
        EXPECT_EQ(call("music_toggle_repeat"),
                  ToolResult::success(std::string("Repeat mode toggled from ") + from + " to " + to +
                                      "\nAction: toggle_repeat\nPrevious mode: " + from + "\nNew mode: " + to +
                                      "\nStatus: success"));
    }
    // "one" counts as enabled, like "all".
    music_->playerState.repeatMode = RepeatMode::one;
    EXPECT_EQ(call("music_get_current_repeat").text,
              "Current repeat mode: one\nRepeat mode: one\nIs repeat enabled: true");
    // An unrecognised mode is written as "unknown" and toggles to "none". Only the first 43
    // characters are compared.
    music_->playerState.repeatMode = RepeatMode::other;
    EXPECT_EQ(call("music_toggle_repeat").text.substr(0, 43), "Repeat mode toggled from unknown to none\nAc");
}

}  // namespace
}  // namespace brimlet::testing
