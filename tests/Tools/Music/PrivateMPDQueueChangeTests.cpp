#include <gtest/gtest.h>

#include <fcntl.h>
#include <mpd/client.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MPDMusicService.h"
#include "Platform/Music/MPDStatus.h"
#include "Tools/Music/PlayerPicture.h"
#include "Tools/Music/PrivateMPDToolsFixture.h"

namespace brimlet::testing {
namespace {

// What a call that puts songs in place of the queue leaves behind when it
// fails, when MPD or another client comes between, and when a name would
// carry a command. Before each call the two-song "Old Album" plays its second
// entry (repeated, so that it stays current), or is paused one second into it.
using PrivateMPDMusicToolsTest = PrivateMPDToolsFixture;
using Track = PrivateMPD::Track;

std::vector<Track> libraryWith(std::vector<Track> more) {
    std::vector<Track> tracks = {{"Old/01 Old One.flac", "Old One", "Old Artist", "Old Album", 1},
                                {"Old/02 Old Two.flac", "Old Two", "Old Artist", "Old Album", 2},
                                {"Pair/01 Pair One.flac", "Pair One", "Pair Artist", "Pair Album", 1},
                                {"Pair/02 Pair Two.flac", "Pair Two", "Pair Artist", "Pair Album", 2},
                                {"Lone/Lone Song.flac", "Lone Song", "Lone Artist", "Singles", 1},
                                {"Other/Other Song.flac", "Other Song", "Other Artist", "Others", 1}};
    tracks.insert(tracks.end(), more.begin(), more.end());
    return tracks;
}

const std::vector<std::string> pairSongs = {"Pair/01 Pair One.flac", "Pair/02 Pair Two.flac"};
const std::string pairAlbumPlays = "Now playing album from library: Pair Album\nArtist: Pair Artist\nTrack count: "
                                   "2\nAction: play_album\nSource: user_library\nStatus: success";

void startOldAlbum(const PrivateMPD& mpd, MusicService& music, bool paused) {
    music.setRepeatMode(RepeatMode::one);
    playAlbum(music, "Old Album", 1);
    if (!paused) return;
    music.pause();
    MPDConnection control = mpd.connect();
    control.check(mpd_run_seek_id_float(control.get(), static_cast<unsigned>(std::stoul(music.queue().currentEntry->id)),
                                        1.0f));
}

// The same entries, current entry and status; paused, at the same second.
void expectPlayer(MusicService& music, const PlayerPicture& expected, const std::string& label) {
    EXPECT_EQ(PlayerPicture::of(music), expected) << label;
    if (expected.status == PlaybackStatus::paused) {
        EXPECT_NEAR(music.state().playbackTime, 1.0, 0.05) << label;
    }
}

std::string currentSong(MusicService& music) {
    auto current = music.queue().currentEntry;
    return current ? current->itemID.value_or("") : "";
}

std::string playerModes(const PrivateMPD& mpd) {
    MPDConnection control = mpd.connect();
    MPDStatus status(control);
    const mpd_status* s = status.get();
    return std::string("random ") + (mpd_status_get_random(s) ? "1" : "0") + ", repeat " +
           (mpd_status_get_repeat(s) ? "1" : "0") + ", single " + std::to_string(mpd_status_get_single_state(s)) +
           ", consume " + (mpd_status_get_consume(s) ? "1" : "0");
}

std::vector<std::string> playlistNames(MusicService& music) {
    std::vector<std::string> names;
    for (const auto& playlist : music.libraryPlaylists(100)) names.push_back(playlist.name);
    return names;
}

bool beginsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Adds a song as another client of MPD would; answers its entry as a
// PlayerPicture shows one.
std::string addAsAnotherClient(const PrivateMPD& mpd, const std::string& uri) {
    MPDConnection other = mpd.connect();
    int id = mpd_run_add_id(other.get(), uri.c_str());
    other.check(id >= 0);
    return std::to_string(id) + " " + uri;
}

// A name that carries a line of its own is looked for in the queue and
// matched in no library song (MPD holds no name with a line break): no line
// of it reaches MPD, so the queue, the modes, the stored playlists and MPD
// itself stay as they were.
TEST_F(PrivateMPDMusicToolsTest, ANameHoldingALineBreakNeverReachesMPDAsACommand) {
    PrivateMPD mpd(libraryWith({}));
    mpd.writePlaylist("Mine", {"Lone/Lone Song.flac"});
    MPDMusicService music(mpd.socketPath(), 0);
    startOldAlbum(mpd, music, true);
    const PlayerPicture before = PlayerPicture::of(music);
    const std::string modes = playerModes(mpd);
    const std::pair<const char*, std::string> lineBreaks[] = {
        {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}, {"NUL", std::string(1, '\0')}};
    const char* const commands[] = {"clear", "consume 1", "save Injected", "rm Mine", "kill"};
    for (const char* field : {"song_name", "artist_name"}) {
        for (const auto& [breakName, lineBreak] : lineBreaks) {
            for (const char* command : commands) {
                const std::string name = "zzq" + lineBreak + command + lineBreak + "zz";
                const std::string label = std::string(field) + " with " + breakName + " and " + command;
                JSONObject arguments{{"song_name", std::string(field) == "song_name" ? name : "Old"}};
                if (std::string(field) == "artist_name") arguments["artist_name"] = name;
                MPDCommandGate gate(mpd.socketPath(), gatePath());
                ToolResult result = call(gate.socketPath(), "music_play_song", arguments);
                EXPECT_FALSE(result.isError) << label << ": " << result.text;
                EXPECT_TRUE(beginsWith(result.text, "Song not found in queue, library, or Apple Music catalog:\n"))
                    << label << ": " << result.text;
                for (const auto& line : gate.passedLines()) {
                    EXPECT_EQ(line.find("zzq"), std::string::npos) << label << " sent: " << line;
                    EXPECT_NE(line, command) << label;
                }
                expectPlayer(music, before, label);
                EXPECT_EQ(playerModes(mpd), modes) << label;
                EXPECT_EQ(playlistNames(music), std::vector<std::string>{"Mine"}) << label;
            }
        }
    }
}

// An MPD that lets its clients add songs but not control playback: the call
// is refused before it adds anything.
TEST_F(PrivateMPDMusicToolsTest, AnMPDThatPermitsAddingButNotControlRefusesTheCallBeforeTheQueueIsTouched) {
    PrivateMPD mpd(libraryWith({}), {.clientPermissions = "read,add"});
    mpd.writePlaylist("Pair List", pairSongs);
    MPDMusicService admin(mpd.adminHost(), 0);
    startOldAlbum(mpd, admin, true);
    const PlayerPicture before = PlayerPicture::of(admin);
    const std::string refusal =
        "MPD does not give this client permission for \"deleteid\", \"playid\", \"seekid\", \"pause\", \"stop\", \"clear\", "
        "\"sendmessage\"";
    const std::pair<const char*, JSONObject> calls[] = {{"music_play_song", {{"song_name", "lone song"}}},
                                                        {"music_play_album", {{"album_name", "pair album"}}},
                                                        {"music_start_playlist", {{"playlist_name", "pair list"}}}};
    const char* const prefixes[] = {"Failed to search for song: ", "Failed to search for album: ",
                                    "Failed to start playlist: "};
    for (size_t i = 0; i < std::size(calls); ++i) {
        MPDCommandGate gate(mpd.socketPath(), gatePath());
        ToolResult result = call(gate.socketPath(), calls[i].first, calls[i].second);
        EXPECT_EQ(result, ToolResult::failure(prefixes[i] + refusal));
        for (const auto& line : gate.passedLines()) EXPECT_FALSE(beginsWith(line, "add")) << calls[i].first;
        expectPlayer(admin, before, calls[i].first);
    }
}

// Another client queues a song while the call runs, and the call fails: the
// call takes off only what it added, and the other client's song stays.
TEST_F(PrivateMPDMusicToolsTest, AFailedCallTakesOffOnlyTheEntriesItAdded) {
    PrivateMPD mpd(libraryWith({{"Solo/Solo Song.flac", "Solo Song", "Solo Artist", "Solo", 1},
                                {"Held/01 Held One.flac", "Held One", "Held Artist", "Held Album", 1},
                                {"Held/02 Held Two.flac", "Held Two", "Held Artist", "Held Album", 2}}));
    MPDMusicService music(mpd.socketPath(), 0);
    struct Case {
        const char* tool;
        JSONObject arguments;
        const char* heldAt;
        std::function<void()> fail;  // while the call is held
        const char* failure;
    };
    const Case cases[] = {
        // The album's first song goes in; the second has left the database.
        {"music_play_album", {{"album_name", "held album"}}, "addid", [&] { mpd.removeTrack("Held/02 Held Two.flac"); },
         "Failed to search for album: No such song"},
        // The song went in; its file is gone.
        {"music_play_song", {{"song_name", "solo song"}}, "readcomments",
         [&] { mpd.removeTrackFile("Solo/Solo Song.flac"); },
         "Failed to search for song: MPD cannot open the song \"Solo/Solo Song.flac\": "},
    };
    for (const auto& c : cases) {
        startOldAlbum(mpd, music, true);
        PlayerPicture expected = PlayerPicture::of(music);
        ToolResult result = callHeldAt(
            mpd, c.heldAt,
            [&] {
                expected.entries.push_back(addAsAnotherClient(mpd, "Other/Other Song.flac"));
                c.fail();
            },
            c.tool, c.arguments);
        EXPECT_TRUE(result.isError) << c.tool;
        EXPECT_TRUE(beginsWith(result.text, c.failure)) << result.text;
        expectPlayer(music, expected, c.tool);
    }
}

// MPD restarts while the call runs and restores its queue with new entry
// ids (holding the songs the call added, once they were in): the call
// deletes nothing and says so.
TEST_F(PrivateMPDMusicToolsTest, AnMPDRestartedDuringTheCallKeepsAllItRestored) {
    PrivateMPD mpd(libraryWith({}));
    MPDMusicService music(mpd.socketPath(), 0);
    const std::pair<const char*, size_t> restarts[] = {{"addid", 2}, {"playid", 4}};  // where; entries restored
    for (const auto& [heldAt, restoredLength] : restarts) {
        startOldAlbum(mpd, music, true);
        PlayerPicture restored;
        ToolResult result = callHeldAt(
            mpd, heldAt,
            [&] {
                mpd.restart();
                restored = PlayerPicture::of(music);
            },
            "music_play_album", {{"album_name", "pair album"}});
        EXPECT_TRUE(result.isError) << heldAt;
        EXPECT_NE(result.text.find("MPD may have restarted, so nothing in its queue was taken off"), std::string::npos)
            << result.text;
        EXPECT_EQ(restored.entries.size(), restoredLength) << restored;
        expectPlayer(music, restored, heldAt);
    }
}

// A song MPD still lists whose file is gone: the call fails, says why, and
// leaves the queue and playback as they were, whether MPD's own read of the
// file shows it first or the start does (the file going once that read
// passed; MPD then moves on to the next entry by itself).
TEST_F(PrivateMPDMusicToolsTest, ASongMPDCannotOpenIsReportedAndThePlayerLeftAsItWas) {
    PrivateMPD mpd(libraryWith({{"Gone/Gone Song.flac", "Gone Song", "Gone Artist", "Gone", 1},
                                {"Lost/01 Lost One.flac", "Lost One", "Lost Artist", "Lost Album", 1},
                                {"Lost/02 Lost Two.flac", "Lost Two", "Lost Artist", "Lost Album", 2},
                                {"Stray/Stray Song.flac", "Stray Song", "Stray Artist", "Stray", 1},
                                {"Late/01 Late One.flac", "Late One", "Late Artist", "Late Album", 1},
                                {"Late/02 Late Two.flac", "Late Two", "Late Artist", "Late Album", 2},
                                {"Tardy/01 Tardy One.flac", "Tardy One", "Tardy Artist", "Tardy Album", 1},
                                {"Tardy/02 Tardy Two.flac", "Tardy Two", "Tardy Artist", "Tardy Album", 2}}));
    mpd.writePlaylist("Stray List", {"Stray/Stray Song.flac", "Pair/01 Pair One.flac"});
    MPDMusicService music(mpd.socketPath(), 0);
    struct Case {
        const char* tool;
        JSONObject arguments;
        const char* gone;
        const char* heldAt;  // none: the file is gone before the call
        bool paused;
        const char* failure;
    };
    const Case cases[] = {
        {"music_play_song", {{"song_name", "gone song"}}, "Gone/Gone Song.flac", nullptr, true,
         "Failed to search for song: MPD cannot open the song \"Gone/Gone Song.flac\": "},
        {"music_play_album", {{"album_name", "lost album"}}, "Lost/01 Lost One.flac", nullptr, true,
         "Failed to search for album: MPD cannot open the song \"Lost/01 Lost One.flac\": "},
        {"music_start_playlist", {{"playlist_name", "stray list"}}, "Stray/Stray Song.flac", nullptr, true,
         "Failed to start playlist: MPD cannot open the song \"Stray/Stray Song.flac\": "},
        {"music_play_album", {{"album_name", "late album"}}, "Late/01 Late One.flac", "playid", false,
         "Failed to search for album: MPD cannot play the song: "},
        {"music_play_album", {{"album_name", "tardy album"}}, "Tardy/01 Tardy One.flac", "playid", true,
         "Failed to search for album: MPD cannot play the song: "},
        // A song found in the queue.
        {"music_play_song", {{"song_name", "old one"}}, "Old/01 Old One.flac", nullptr, true,
         "Failed to search for song: MPD cannot play the song: "},
    };
    for (const auto& c : cases) {
        startOldAlbum(mpd, music, c.paused);
        const PlayerPicture before = PlayerPicture::of(music);
        ToolResult result;
        if (c.heldAt) {
            result = callHeldAt(mpd, c.heldAt, [&] { mpd.removeTrackFile(c.gone); }, c.tool, c.arguments);
        } else {
            mpd.removeTrackFile(c.gone);
            result = call(mpd.socketPath(), c.tool, c.arguments);
        }
        EXPECT_TRUE(result.isError) << c.gone;
        EXPECT_TRUE(beginsWith(result.text, c.failure)) << result.text;
        expectPlayer(music, before, c.gone);
    }
}

// From a stopped player MPD answers a start before the song's decoder has
// opened it. The song is a pipe by then, which the decoder's opening waits on
// until the test opens its writing end, once the call has had MPD's answer
// (it sends its next command); MPD then fails to decode it. The call still reports that the song cannot play and leaves the
// player stopped on the old queue. (The writer stays open until the call
// returns, and the pipe goes then, so that no other opening of the song by
// MPD can wait.)
TEST_F(PrivateMPDMusicToolsTest, ASongMPDFailsToOpenOnlyAfterAnsweringTheStartIsReported) {
    PrivateMPD mpd(libraryWith({{"Slow/01 Slow One.flac", "Slow One", "Slow Artist", "Slow Album", 1},
                                {"Slow/02 Slow Two.flac", "Slow Two", "Slow Artist", "Slow Album", 2}}));
    MPDMusicService music(mpd.socketPath(), 0);
    startOldAlbum(mpd, music, false);
    music.setRepeatMode(RepeatMode::none);
    {
        MPDConnection control = mpd.connect();
        control.check(mpd_run_stop(control.get()));
    }
    const PlayerPicture before = PlayerPicture::of(music);
    ASSERT_EQ(before.status, PlaybackStatus::stopped);
    MPDCommandGate gate(mpd.socketPath(), gatePath(), "playid");
    ToolResult result;
    std::thread caller([&] { result = call(gate.socketPath(), "music_play_album", {{"album_name", "slow album"}}); });
    const bool held = gate.waitUntilHeld();
    const std::string song = mpd.trackPath("Slow/01 Slow One.flac");
    if (held) {
        mpd.removeTrackFile("Slow/01 Slow One.flac");
        EXPECT_EQ(mkfifo(song.c_str(), 0600), 0);
    }
    gate.open();
    const bool answered = held && gate.waitUntilPassedAfter("command_list_end");
    // Returns once MPD's decoder opens the pipe.
    const int writer = held ? open(song.c_str(), O_WRONLY) : -1;
    caller.join();
    if (writer >= 0) close(writer);
    std::filesystem::remove(song);
    ASSERT_TRUE(held) << result.text;
    EXPECT_TRUE(answered);
    EXPECT_TRUE(result.isError) << result.text;
    EXPECT_TRUE(beginsWith(result.text, "Failed to search for album: MPD cannot play the song: ")) << result.text;
    expectPlayer(music, before, "stopped");
}

// The connection is lost while the call's list of adds waits at the gate, and
// another client (a phone) queues the same songs meanwhile. Dropped before
// MPD ran the list: MPD added none of the call's songs, and the other
// client's entries stay. Cut once MPD ran it: the call's entries cannot be
// told from the other client's, so none of them goes, and the answer says so.
TEST_F(PrivateMPDMusicToolsTest, AfterALostAnswerOnlyEntriesProvenTheCallsAreTakenOff) {
    PrivateMPD mpd(libraryWith({}));
    MPDMusicService music(mpd.socketPath(), 0);
    struct Case {
        const char* name;
        MPDCommandGate::Action action;
        bool callsSongsStay;
    };
    const Case cases[] = {
        {"dropped before MPD ran the adds", MPDCommandGate::Action::holdThenDrop, false},
        {"cut once MPD ran the adds", MPDCommandGate::Action::holdThenCut, true},
    };
    const std::string cannotTell = "could not be told apart from songs another client added, so none of those was "
                                   "taken off: the queue may hold songs this call added";
    for (const auto& c : cases) {
        for (bool paused : {true, false}) {
            const std::string label = std::string(c.name) + (paused ? ", paused" : ", playing");
            startOldAlbum(mpd, music, paused);
            PlayerPicture expected = PlayerPicture::of(music);
            ToolResult result = callHeldAt(
                mpd, "addid",
                [&] {
                    for (const auto& song : pairSongs) expected.entries.push_back(addAsAnotherClient(mpd, song));
                },
                "music_play_album", {{"album_name", "pair album"}}, 1, c.action);
            EXPECT_TRUE(beginsWith(result.text, "Failed to search for album: Music player unavailable: "))
                << label << ": " << result.text;
            EXPECT_EQ(result.text.find(cannotTell) != std::string::npos, c.callsSongsStay) << label << ": " << result.text;
            if (c.callsSongsStay) {
                // The call's two entries stand after the other client's.
                const PlayerPicture now = PlayerPicture::of(music);
                ASSERT_EQ(now.entries.size(), expected.entries.size() + 2) << label << ": " << now;
                for (size_t i = 0; i < 2; ++i)
                    EXPECT_TRUE(now.entries[expected.entries.size() + i].ends_with(" " + pairSongs[i])) << now;
                expected.entries.insert(expected.entries.end(), now.entries.end() - 2, now.entries.end());
            }
            expectPlayer(music, expected, label);
        }
    }
}

// A song whose file MPD lists (its header and tags are whole) and whose
// audio it cannot decode: MPD starts it and names its format, and a moment
// later stops, goes on to the next entry, or (repeating one song) begins it
// again and again. However the call plays it, from a playing, paused or
// stopped player, it fails and leaves the queue, the current entry and
// playback as they were. The album and the playlist begin with a large such
// file, which MPD takes a while to give up on.
TEST_F(PrivateMPDMusicToolsTest, ASongMPDCannotDecodeIsAFailureWithThePlayerLeftAsItWas) {
    using Audio = PrivateMPD::Audio;
    PrivateMPD mpd(libraryWith(
        {{"Broken/Broken Song.flac", "Broken Song", "Broken Artist", "Broken", 1, Audio::damaged},
         {"Cracked/01 Cracked One.flac", "Cracked One", "Cracked Artist", "Cracked Album", 1, Audio::largeDamaged},
         {"Cracked/02 Cracked Two.flac", "Cracked Two", "Cracked Artist", "Cracked Album", 2}}));
    mpd.writePlaylist("Broken List", {"Cracked/01 Cracked One.flac", "Pair/01 Pair One.flac"});
    MPDMusicService music(mpd.socketPath(), 0);
    struct Way {
        const char* name;
        const char* tool;
        JSONObject arguments;
        const char* failure;
    };
    const Way ways[] = {
        {"song", "music_play_song", {{"song_name", "broken song"}}, "Failed to search for song: "},
        {"album", "music_play_album", {{"album_name", "cracked album"}}, "Failed to search for album: "},
        {"playlist", "music_start_playlist", {{"playlist_name", "broken list"}}, "Failed to start playlist: "},
        {"queue hit", "music_play_song", {{"song_name", "broken song"}}, "Failed to search for song: "},
    };
    for (const char* player : {"playing", "paused", "stopped"}) {
        for (const auto& way : ways) {
            const std::string label = std::string(way.name) + " from " + player;
            startOldAlbum(mpd, music, std::string(player) == "paused");
            if (std::string(player) == "stopped") {
                music.setRepeatMode(RepeatMode::none);
                MPDConnection control = mpd.connect();
                control.check(mpd_run_stop(control.get()));
            }
            if (std::string(way.name) == "queue hit") addAsAnotherClient(mpd, "Broken/Broken Song.flac");
            const PlayerPicture before = PlayerPicture::of(music);
            ToolResult result = call(mpd.socketPath(), way.tool, way.arguments);
            EXPECT_TRUE(result.isError) << label << ": " << result.text;
            EXPECT_TRUE(beginsWith(result.text, std::string(way.failure) + "MPD cannot play the song: "))
                << label << ": " << result.text;
            expectPlayer(music, before, label);
        }
    }
}

// Another client queues a song between the call's reading of the queue and
// its adds: that entry stays, and the song the call names is the one that
// plays.
TEST_F(PrivateMPDMusicToolsTest, TheSongTheCallNamesPlaysWhateverAnotherClientQueuedMeanwhile) {
    PrivateMPD mpd(libraryWith({}));
    mpd.writePlaylist("Pair List", pairSongs);
    MPDMusicService music(mpd.socketPath(), 0);
    struct Case {
        const char* tool;
        JSONObject arguments;
        const char* headline;
        std::vector<std::string> songs;
    };
    const Case cases[] = {
        {"music_play_song", {{"song_name", "lone song"}}, "Found and playing from library:", {"Lone/Lone Song.flac"}},
        {"music_play_album", {{"album_name", "pair album"}}, "Now playing album from library: Pair Album", pairSongs},
        {"music_start_playlist", {{"playlist_name", "pair list"}}, "Playing playlist:", pairSongs},
    };
    for (const auto& c : cases) {
        startOldAlbum(mpd, music, false);
        ToolResult result = callHeldAt(
            mpd, "addid", [&] { addAsAnotherClient(mpd, "Other/Other Song.flac"); }, c.tool, c.arguments);
        EXPECT_FALSE(result.isError) << result.text;
        EXPECT_EQ(result.text.substr(0, result.text.find('\n')), c.headline);
        std::vector<std::string> songs = {"Other/Other Song.flac"};
        songs.insert(songs.end(), c.songs.begin(), c.songs.end());
        EXPECT_EQ(queueSongs(music), songs) << c.tool;
        EXPECT_EQ(currentSong(music), c.songs.front()) << c.tool;
        EXPECT_EQ(music.state().playbackStatus, PlaybackStatus::playing) << c.tool;
    }
}

// The connection is cut once MPD has answered a command, the answer never
// reaching the call. Until the first new song plays, the change is undone
// over a new connection and the call fails with the player as it was; once
// it plays, the old entries are taken off over a new connection and the call
// succeeds.
TEST_F(PrivateMPDMusicToolsTest, ALostConnectionLeavesThePlayerAsItWasOrFinishesTheChange) {
    PrivateMPD mpd(libraryWith({}));
    MPDMusicService music(mpd.socketPath(), 0);
    const std::pair<const char*, bool> cuts[] = {
        {"addid", false}, {"readcomments", false}, {"playid", false}, {"deleteid", true}};  // command, finished
    for (const auto& [command, finished] : cuts) {
        for (bool paused : {true, false}) {
            const std::string label = std::string(command) + (paused ? ", paused" : ", playing");
            startOldAlbum(mpd, music, paused);
            const PlayerPicture before = PlayerPicture::of(music);
            ToolResult result = callCutAt(mpd, command, "music_play_album", {{"album_name", "pair album"}});
            if (finished) {
                EXPECT_EQ(result, ToolResult::success(pairAlbumPlays)) << label;
                EXPECT_EQ(queueSongs(music), pairSongs) << label;
                EXPECT_EQ(currentSong(music), pairSongs.front()) << label;
                EXPECT_EQ(music.state().playbackStatus, PlaybackStatus::playing) << label;
                continue;
            }
            EXPECT_TRUE(result.isError) << label;
            EXPECT_TRUE(beginsWith(result.text, "Failed to search for album: Music player unavailable: ")) << result.text;
            expectPlayer(music, before, label);
        }
    }
}

}  // namespace
}  // namespace brimlet::testing
