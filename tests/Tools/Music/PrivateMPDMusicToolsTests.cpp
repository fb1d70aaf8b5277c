#include <gtest/gtest.h>

#include <mpd/client.h>

#include <map>

#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MPDMusicService.h"
#include "Platform/Music/MPDStatus.h"
#include "Tools/Music/PlayerPicture.h"
#include "Tools/Music/PrivateMPDToolsFixture.h"

namespace brimlet::testing {
namespace {

using Track = PrivateMPD::Track;
using PrivateMPDMusicToolsTest = PrivateMPDToolsFixture;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

const std::vector<Track> oldAlbum = {{"Old/01 Old One.flac", "Old One", "Old Artist", "Old Album", 1},
                                     {"Old/02 Old Two.flac", "Old Two", "Old Artist", "Old Album", 2}};

// A song that leaves the database between the lookup and the add: the call
// fails, and the queue, its current entry and the playing player are as
// they were.
TEST_F(PrivateMPDMusicToolsTest, ASongGoneAtTheAddLeavesThePlayerAsItWas) {
    std::vector<Track> tracks = oldAlbum;
    tracks.insert(tracks.end(), {{"Lone/Lone Song.flac", "Lone Song", "Lone Artist", "Singles", 1},
                                 {"Held/01 Held One.flac", "Held One", "Held Artist", "Held Album", 1},
                                 {"Held/02 Held Two.flac", "Held Two", "Held Artist", "Held Album", 2}});
    struct Case {
        const char* tool;
        JSONObject arguments;
        const char* gone;
        const char* failure;
    };
    const Case cases[] = {
        {"music_play_song", {{"song_name", "lone song"}}, "Lone/Lone Song.flac", "Failed to search for song: "},
        // The album's first song goes in; the second is refused.
        {"music_play_album", {{"album_name", "held album"}}, "Held/02 Held Two.flac", "Failed to search for album: "},
    };
    for (const auto& c : cases) {
        PrivateMPD mpd(tracks);
        MPDMusicService music(mpd.socketPath(), 0);
        music.setRepeatMode(RepeatMode::one);  // the playing entry stays current
        playAlbum(music, "Old Album", 1);
        PlayerPicture before = PlayerPicture::of(music);
        ToolResult result = callHeldAt(mpd, "addid", [&] { mpd.removeTrack(c.gone); }, c.tool, c.arguments);
        EXPECT_TRUE(result.isError) << c.tool;
        EXPECT_TRUE(startsWith(result.text, c.failure)) << result.text;
        EXPECT_EQ(PlayerPicture::of(music), before) << c.tool;
    }
}

// A connection that fails after MPD took the songs (the answer never came):
// the songs it appended are taken off over a new connection.
TEST_F(PrivateMPDMusicToolsTest, AConnectionLostAfterTheAddLeavesThePlayerAsItWas) {
    std::vector<Track> tracks = oldAlbum;
    tracks.insert(tracks.end(), {{"Pair/01 Pair One.flac", "Pair One", "Pair Artist", "Pair Album", 1},
                                 {"Pair/02 Pair Two.flac", "Pair Two", "Pair Artist", "Pair Album", 2}});
    PrivateMPD mpd(tracks);
    mpd.writePlaylist("Pair List", {"Pair/01 Pair One.flac", "Pair/02 Pair Two.flac"});
    MPDMusicService music(mpd.socketPath(), 0);
    music.setRepeatMode(RepeatMode::one);
    playAlbum(music, "Old Album", 1);
    struct Case {
        const char* tool;
        JSONObject arguments;
        const char* command;
        const char* failure;
    };
    const Case cases[] = {
        {"music_start_playlist", {{"playlist_name", "pair list"}}, "addid",
         "Failed to start playlist: Music player unavailable: "},
        {"music_play_album", {{"album_name", "pair album"}}, "addid", "Failed to search for album: Music player unavailable: "},
    };
    for (const auto& c : cases) {
        PlayerPicture before = PlayerPicture::of(music);
        ToolResult result = callCutAt(mpd, c.command, c.tool, c.arguments);
        EXPECT_TRUE(result.isError) << c.tool;
        EXPECT_TRUE(startsWith(result.text, c.failure)) << result.text;
        EXPECT_EQ(PlayerPicture::of(music), before) << c.tool;
    }
}

// With a queue of at most two entries: an album of three is refused and the
// player left as it was, whether the queue was empty or held a playing song;
// an album of two replaces a queue of one, which it could not follow.
TEST_F(PrivateMPDMusicToolsTest, AnAlbumLongerThanTheQueueCanHoldIsRefused) {
    const std::vector<Track> tracks = {{"Short/Short Song.flac", "Short Song", "Short Artist", "Short", 1},
                                       {"Long/01 Long One.flac", "Long One", "Long Artist", "Long Album", 1},
                                       {"Long/02 Long Two.flac", "Long Two", "Long Artist", "Long Album", 2},
                                       {"Long/03 Long Three.flac", "Long Three", "Long Artist", "Long Album", 3},
                                       {"Pair/01 Pair One.flac", "Pair One", "Pair Artist", "Pair Album", 1},
                                       {"Pair/02 Pair Two.flac", "Pair Two", "Pair Artist", "Pair Album", 2}};
    PrivateMPD mpd(tracks, {.longestQueue = 2});
    MPDMusicService music(mpd.socketPath(), 0);
    music.setRepeatMode(RepeatMode::one);
    for (bool playing : {false, true}) {
        if (playing) playAlbum(music, "Short", 0);
        PlayerPicture before = PlayerPicture::of(music);
        ToolResult result = call(mpd.socketPath(), "music_play_album", {{"album_name", "long album"}});
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.text, "Failed to search for album: Playlist is too large");
        EXPECT_EQ(PlayerPicture::of(music), before) << (playing ? "playing" : "empty");
    }
    ToolResult pair = call(mpd.socketPath(), "music_play_album", {{"album_name", "pair album"}});
    EXPECT_FALSE(pair.isError) << pair.text;
    EXPECT_EQ(queueSongs(music), (std::vector<std::string>{"Pair/01 Pair One.flac", "Pair/02 Pair Two.flac"}));
    EXPECT_EQ(music.state().playbackStatus, PlaybackStatus::playing);
}

// The queue could take the playlist only once cleared, and the add after the
// clear finds nothing to play (the playlist's song left the database);
// putting the old queue back meets a song that left it too. The answer is the
// first failure, and the queue holds what could go back, never more than
// before.
TEST_F(PrivateMPDMusicToolsTest, AFailedPutBackKeepsTheFirstFailureAndNoMoreThanTheOldQueue) {
    const std::vector<Track> tracks = {{"Old/01 Old One.flac", "Old One", "Old Artist", "Old Album", 1},
                                       {"Old/02 Old Two.flac", "Old Two", "Old Artist", "Old Album", 2},
                                       {"Pair/01 Pair One.flac", "Pair One", "Pair Artist", "Pair Album", 1}};
    PrivateMPD mpd(tracks, {.longestQueue = 2});
    mpd.writePlaylist("Pair List", {"Pair/01 Pair One.flac"});
    MPDMusicService music(mpd.socketPath(), 0);
    music.setRepeatMode(RepeatMode::one);
    playAlbum(music, "Old Album", 1);
    ToolResult result = callHeldAt(
        mpd, "clear",
        [&] {
            mpd.removeTrack("Pair/01 Pair One.flac");
            mpd.removeTrack("Old/01 Old One.flac");
        },
        "music_start_playlist", {{"playlist_name", "Pair List"}});
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.text, "Failed to start playlist: None of the playlist's songs is in the music library");
    EXPECT_EQ(queueSongs(music), std::vector<std::string>{"Old/02 Old Two.flac"});
    MusicQueue queue = music.queue();
    ASSERT_TRUE(queue.currentEntry);
    EXPECT_EQ(queue.currentEntry->title, "Old Two");
    EXPECT_EQ(music.state().playbackStatus, PlaybackStatus::playing);
}

// Under consume, the playing song ends while the playlist is being loaded
// and leaves the queue: the old entries go by their ids, so the queue is the
// playlist whole.
TEST_F(PrivateMPDMusicToolsTest, APlaylistStartedUnderConsumeWhileTheSongEndsIsQueuedWhole) {
    const std::vector<Track> tracks = {{"Old/Old Song.flac", "Old Song", "Old Artist", "Old", 1},
                                       {"Tide/01 Shape of Rain.flac", "Shape of Rain", "Tide Artist", "Tide", 1},
                                       {"Tide/02 Second Tide.flac", "Second Tide", "Tide Artist", "Tide", 2}};
    PrivateMPD mpd(tracks);
    const std::vector<std::string> playlist = {"Tide/01 Shape of Rain.flac", "Tide/02 Second Tide.flac"};
    mpd.writePlaylist("Morning Tide", playlist);
    MPDMusicService music(mpd.socketPath(), 0);
    music.setQueue(*music.librarySong("Old Song", std::nullopt, [](const Song&) { return true; }));
    MPDConnection control = mpd.connect();
    mpd_connection* c = control.get();
    control.check(mpd_run_consume(c, true));
    music.play();
    music.pause();  // the song waits until the load is held
    auto songEndsDuringTheLoad = [&] {
        control.check(mpd_run_seek_current(c, 1.9f, false));
        control.check(mpd_run_pause(c, false));
        // Consume takes the song off once it has played.
        while (mpd_status_get_queue_length(MPDStatus(control).get()) != 0)
            control.check(mpd_run_idle_mask(c, MPD_IDLE_QUEUE) != 0);
    };
    ToolResult result =
        callHeldAt(mpd, "addid", songEndsDuringTheLoad, "music_start_playlist", {{"playlist_name", "morning tide"}});
    EXPECT_FALSE(result.isError) << result.text;
    EXPECT_EQ(queueSongs(music), playlist);
}

// A stored playlist and an untitled song whose file names hold a byte that is
// not UTF-8 are listed with U+FFFD in their names, and with an id that carries
// the name whole; the listed id and name find each again. Beside the playlist
// stands one whose name is that id's text.
TEST_F(PrivateMPDMusicToolsTest, ANameThatIsNotUTF8IsFoundAgainByTheIdAndNameListed) {
    PrivateMPD mpd({{"Old/Old Song.flac", "Old Song", "Old Artist", "Old", 1},
                    {"Odd/Caf\xE9 Song.flac", "", "Odd Artist", "Odd", 1},
                    {"Plain/Plain Song.flac", "Plain Song", "Plain Artist", "Plain", 1}});
    mpd.writePlaylist("List\xE9", {"Old/Old Song.flac"});
    mpd.writePlaylist("List%E9", {"Plain/Plain Song.flac"});
    MPDMusicService music(mpd.socketPath(), 0);
    music.setRepeatMode(RepeatMode::one);

    JSONValue listed = JSONValue::parse([&] {
        const std::string text = call(mpd.socketPath(), "music_get_playlists", {}).text;
        return text.substr(text.find('\n') + 1);
    }());
    std::map<std::string, std::string> idsByName;
    for (const auto& playlist : *listed.find("playlists")->arrayValue())
        idsByName[*playlist.find("name")->stringValue()] = *playlist.find("id")->stringValue();
    EXPECT_EQ(idsByName, (std::map<std::string, std::string>{{"List\xEF\xBF\xBD", "List%E9"}, {"List%E9", "List%25E9"}}));

    struct Case {
        const char* tool;
        JSONObject arguments;
        const char* plays;
    };
    const Case cases[] = {
        {"music_start_playlist", {{"playlist_id", "List%E9"}}, "Old/Old Song.flac"},
        {"music_start_playlist", {{"playlist_name", "List\xEF\xBF\xBD"}}, "Old/Old Song.flac"},
        {"music_start_playlist", {{"playlist_id", "List%25E9"}}, "Plain/Plain Song.flac"},
        {"music_play_song", {{"song_name", "Caf\xEF\xBF\xBD Song.flac"}}, "Odd/Caf\xE9 Song.flac"},
        {"music_play_song", {{"song_name", "caf\xEF\xBF\xBD song"}, {"artist_name", "odd"}}, "Odd/Caf\xE9 Song.flac"},
    };
    for (const auto& c : cases) {
        music.setQueue(*music.librarySong("Plain Song", std::nullopt, [](const Song&) { return true; }));
        ToolResult result = call(mpd.socketPath(), c.tool, c.arguments);
        EXPECT_FALSE(result.isError) << result.text;
        EXPECT_EQ(queueSongs(music), std::vector<std::string>{c.plays}) << c.tool << ": " << result.text;
    }
    ToolResult tracks = call(mpd.socketPath(), "music_get_playlists", {{"playlist_id", "List%E9"}});
    EXPECT_EQ(tracks.text.substr(0, tracks.text.find('\n')), "Found 1 playlists:") << tracks.text;
    EXPECT_NE(tracks.text.find("\"track_count\" : 1"), std::string::npos) << tracks.text;
    EXPECT_NE(call(mpd.socketPath(), "music_get_library_tracks", {}).text.find("\"title\" : \"Caf\xEF\xBF\xBD Song.flac\""),
              std::string::npos);
}

// A library just past what one listing shows: 103 songs, 51 albums and 101
// playlists. The last of each in MPD's order is found and played by name, as
// is a song without a title tag, by its file name.
TEST_F(PrivateMPDMusicToolsTest, TheWholeLibraryIsSearchedByName) {
    std::vector<Track> tracks;
    for (int album = 0; album < 50; ++album) {
        const std::string n = (album < 10 ? "0" : "") + std::to_string(album);
        for (int song = 1; song <= 2; ++song)
            tracks.push_back({"Artist " + n + "/Album " + n + "/0" + std::to_string(song) + ".flac",
                              "Tune " + n + "-" + std::to_string(song), "Artist " + n, "Album " + n, song});
    }
    tracks.push_back({"Zz Artist/Zulu Nights/01 Alpha.flac", "Alpha", "Zz Artist", "Zulu Nights", 1});
    tracks.push_back({"Zz Artist/Zulu Nights/02 Zebra Crossing.flac", "Zebra Crossing", "Zz Artist", "Zulu Nights", 2});
    tracks.push_back({"Zz Artist/Zulu Nights/03 Yonder Hills.flac", "", "Zz Artist", "Zulu Nights", 3});
    PrivateMPD mpd(tracks);
    for (int list = 100; list < 201; ++list) mpd.writePlaylist("List " + std::to_string(list), {tracks[0].path});
    MPDMusicService music(mpd.socketPath(), 0);
    music.setRepeatMode(RepeatMode::one);

    // Each sought item stands beyond the first page of its kind.
    EXPECT_EQ(music.librarySongs(200).back().title, "03 Yonder Hills.flac");
    EXPECT_EQ(music.librarySongs(200).at(101).title, "Zebra Crossing");
    EXPECT_EQ(music.libraryAlbums(200).back().title, "Zulu Nights");
    auto playlists = music.libraryPlaylists(200);
    ASSERT_EQ(playlists.size(), 101u);
    const std::string lastPlaylist = playlists.back().name;

    struct Case {
        const char* tool;
        JSONObject arguments;
        const char* headline;
        const char* current;  // the title then playing
    };
    const Case cases[] = {
        {"music_play_song", {{"song_name", "ZEBRA crossing"}, {"artist_name", "zz"}}, "Found and playing from library:",
         "Zebra Crossing"},
        {"music_play_song", {{"song_name", "yonder"}}, "Found and playing from library:", "03 Yonder Hills.flac"},
        {"music_play_album", {{"album_name", "zulu"}}, "Now playing album from library: Zulu Nights", "Alpha"},
        {"music_start_playlist", {{"playlist_name", lastPlaylist}}, "Playing playlist:", "Tune 00-1"},
    };
    for (const auto& c : cases) {
        ToolResult result = call(mpd.socketPath(), c.tool, c.arguments);
        EXPECT_EQ(result.text.substr(0, result.text.find('\n')), c.headline) << result.text;
        auto current = music.queue().currentEntry;
        EXPECT_EQ(current ? current->title : "", c.current) << c.tool;
    }

    ToolResult albums = call(mpd.socketPath(), "music_get_library_albums", {{"search", "zulu"}});
    EXPECT_EQ(albums.text.substr(0, albums.text.find('\n')), "Found 1 albums:") << albums.text;
    ToolResult named = call(mpd.socketPath(), "music_get_playlists", {{"playlist_name", lastPlaylist}});
    EXPECT_EQ(named.text.substr(0, named.text.find('\n')), "Found 1 playlists:") << named.text;
}

}  // namespace
}  // namespace brimlet::testing
