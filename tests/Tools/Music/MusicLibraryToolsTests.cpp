/*
 * Exercises the library-side music tools against the fixture's fake: album listing with catalog
 * top-up, library tracks, playlists, the playback queue and playing an album. Tests check the
 * headline, the parsed JSON answer and the recorded actions. Each action string carries the query
 * and the limit the tool passed on, such as "libraryAlbums 50" or "catalogAlbums rock 2", so limit
 * handling can be checked exactly. A final test runs every count argument across several tools
 * through the same clamp to the range 0 to 100.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "Tools/Music/MusicToolsFixture.h"

namespace brimlet::testing {
namespace {

using MusicLibraryToolsTest = MusicToolsFixture;

// Collects one string member from each object in a JSON array, "title" unless another key is
// given, keeping array order. A missing member or a non-string value is dereferenced unchecked.
std::vector<std::string> titles(const JSONValue& items, const std::string& key = "title") {
    std::vector<std::string> result;
    for (const auto& item : *items.arrayValue()) result.push_back(*item.find(key)->stringValue());
    return result;
}

// MARK: - Library albums and tracks

TEST_F(MusicLibraryToolsTest, AlbumsWithoutTermListTheLibraryOnly) {
    // Without a search term, only the library is listed, with a default limit of 50. The answer
    // reports an empty search_term and the source "library_only".
    music_->albums = {album("a1", "Fantasy", "Jay"), album("a2", "November", "Jay")};
    ToolResult result = call("music_get_library_albums");
    EXPECT_EQ(headline(result), "Found 2 albums:");
    JSONValue json = answerJSON(result);
    EXPECT_EQ(*json.find("count"), JSONValue(2));
    EXPECT_EQ(*json.find("search_term"), JSONValue(""));
    EXPECT_EQ(*json.find("source"), JSONValue("library_only"));
    EXPECT_EQ(music_->actions(), std::vector<std::string>{"libraryAlbums 50"});

    // A numeric search is treated as absent, and a limit written as 10.0 is ignored, leaving 50.
    // An empty search string reports "library_and_catalog" as its source, yet it neither filters
    // the library nor asks the catalog.
    for (JSONObject arguments : {JSONObject{{"search", 5}, {"limit", 10.0}}, JSONObject{{"search", ""}}}) {
        music_->calls.clear();
        JSONValue all = answerJSON(call("music_get_library_albums", arguments));
        EXPECT_EQ(*all.find("count"), JSONValue(2));
        EXPECT_EQ(*all.find("source"), JSONValue(arguments.at("search").stringValue() ? "library_and_catalog" : "library_only"));
        EXPECT_EQ(music_->actions(), std::vector<std::string>{"libraryAlbums 50"});
    }
}

TEST_F(MusicLibraryToolsTest, AlbumSearchMatchesTitleOrArtistAndTopsUpFromTheCatalog) {
    // Seven titles "Rock n", plus "The ROCKers" matching by artist, give eight library matches for
    // "rock". Jazz matches none. The catalog holds 30 more.
    for (int i = 0; i < 7; ++i) music_->albums.push_back(album("m" + std::to_string(i), "Rock " + std::to_string(i), "X"));
    music_->albums.push_back(album("artist", "Ballads", "The ROCKers"));
    music_->albums.push_back(album("other", "Jazz", "Y"));
    for (int i = 0; i < 30; ++i) music_->catalogAlbumList.push_back(album("c" + std::to_string(i), "Catalog Rock", "Z"));

    // With limit 10, the eight library matches come first, Ballads at index 7 via its artist, and
    // the catalog is asked only for the remaining 2, so c0 lands at index 8.
    JSONValue ten = answerJSON(call("music_get_library_albums", JSONObject{{"search", "rock"}, {"limit", 10}}));
    EXPECT_EQ(*ten.find("count"), JSONValue(10));
    EXPECT_EQ(*ten.find("albums")->arrayValue()->at(7).find("title"), JSONValue("Ballads"));
    EXPECT_EQ(*ten.find("albums")->arrayValue()->at(8).find("id"), JSONValue("c0"));
    EXPECT_EQ(*ten.find("search_term"), JSONValue("rock"));
    EXPECT_EQ(music_->actions(), (std::vector<std::string>{"libraryAlbums 10 filtered", "catalogAlbums rock 2"}));

    music_->calls.clear();
    // One library album matches "Jazz" with limit 100, yet the catalog is asked for only 25. The
    // result is 1 plus 25, which gives 26.
    JSONValue hundred = answerJSON(call("music_get_library_albums", JSONObject{{"search", "Jazz"}, {"limit", 100}}));
    EXPECT_EQ(*hundred.find("count"), JSONValue(26));
    EXPECT_EQ(music_->actions(), (std::vector<std::string>{"libraryAlbums 100 filtered", "catalogAlbums Jazz 25"}));

    music_->calls.clear();
    // Five library matches already fill a limit of 5, so the catalog is not asked at all.
    call("music_get_library_albums", JSONObject{{"search", "rock"}, {"limit", 5}});
    EXPECT_EQ(music_->actions(), std::vector<std::string>{"libraryAlbums 5 filtered"});
}

TEST_F(MusicLibraryToolsTest, AlbumFailuresAnswerAloneWithTheErrorFlag) {
    music_->albums = {album("a1", "Rock", "X")};
    // A catalog failure fails the whole call even though the library had a match. The result
    // carries the same prefix as a library failure.
    music_->failures["catalogAlbums"] = "catalog offline";
    EXPECT_EQ(call("music_get_library_albums", JSONObject{{"search", "rock"}}),
              ToolResult::failure("Failed to get library albums: catalog offline"));
    music_->failures["libraryAlbums"] = "library offline";
    EXPECT_EQ(call("music_get_library_albums"), ToolResult::failure("Failed to get library albums: library offline"));
}

// The raw text escapes each slash in the artwork URL as "\/". Only the first genre name is kept.
// Missing artwork, release date and genre become empty strings, and a track count of 0 is still
// written.
TEST_F(MusicLibraryToolsTest, AlbumDictionaryFillsEmptyTextsAndEscapesSlashes) {
    Album full = album("a1", "Fantasy", "Jay", 10);
    full.artworkURL = "https://art.example/a1/300x300.jpg";
    // The release date is written as a date with a midnight time and a +0000 offset.
    full.releaseDate = std::chrono::sys_days(std::chrono::year(2001) / 9 / 14);
    full.genreNames = {"Mandopop", "Pop"};
    music_->albums = {full, album("a2", "Bare", "Nobody", 0)};
    ToolResult result = call("music_get_library_albums");
    EXPECT_NE(result.text.find("\"https:\\/\\/art.example\\/a1\\/300x300.jpg\""), std::string::npos);
    JSONValue json = answerJSON(result);
    const JSONArray& albums = *json.find("albums")->arrayValue();
    EXPECT_EQ(albums[0], JSONValue(JSONObject{{"id", "a1"},
                                              {"title", "Fantasy"},
                                              {"artist", "Jay"},
                                              {"track_count", 10},
                                              {"artwork_url", "https://art.example/a1/300x300.jpg"},
                                              {"release_date", "2001-09-14 00:00:00 +0000"},
                                              {"genre", "Mandopop"}}));
    EXPECT_EQ(albums[1], JSONValue(JSONObject{{"id", "a2"},
                                              {"title", "Bare"},
                                              {"artist", "Nobody"},
                                              {"track_count", 0},
                                              {"artwork_url", ""},
                                              {"release_date", ""},
                                              {"genre", ""}}));
}

TEST_F(MusicLibraryToolsTest, TracksListTheLibraryWithDurationsAsDecimalTexts) {
    // An empty library is a success with count 0 and an empty songs array.
    ToolResult empty = call("music_get_library_tracks");
    EXPECT_FALSE(empty.isError);
    EXPECT_EQ(headline(empty), "Found 0 tracks in library:");
    EXPECT_EQ(answerJSON(empty), JSONValue(JSONObject{{"count", 0}, {"songs", JSONArray{}}}));
    // Durations become text: a whole 245.0 keeps one decimal, 213.573 is written in full and an
    // absent duration is empty. An absent album is also an empty string.
    music_->songs = {song("s1", "One", "A", "Album", 245.0), song("s2", "Two", "B", std::nullopt, 213.573),
                     song("s3", "Three", "C")};
    // A limit of 2 keeps the first two library songs.
    ToolResult result = call("music_get_library_tracks", JSONObject{{"limit", 2}});
    EXPECT_EQ(headline(result), "Found 2 tracks in library:");
    JSONValue json = answerJSON(result);
    const JSONArray& songs = *json.find("songs")->arrayValue();
    EXPECT_EQ(songs[0], JSONValue(JSONObject{{"id", "s1"},
                                             {"title", "One"},
                                             {"artist", "A"},
                                             {"album", "Album"},
                                             {"duration", "245.0"},
                                             {"artwork_url", ""}}));
    EXPECT_EQ(*songs[1].find("duration"), JSONValue("213.573"));
    EXPECT_EQ(*songs[1].find("album"), JSONValue(""));
    // Without a limit all three songs appear, and the third has an empty duration.
    EXPECT_EQ(*answerJSON(call("music_get_library_tracks")).find("songs")->arrayValue()->at(2).find("duration"),
              JSONValue(""));
    music_->failures["librarySongs"] = "gone";
    EXPECT_EQ(call("music_get_library_tracks"), ToolResult::failure("Failed to get library tracks: gone"));
}

// MARK: - Playlists

class MusicPlaylistToolsTest : public MusicToolsFixture {
protected:
    // Playlist fields in order are id, name, description, curator and artwork. p1 has 25 tracks,
    // p2 has two with one lacking a duration, and p3 has none.
    MusicPlaylistToolsTest() {
        music_->playlists = {{"p1", "Rock Classics", "Loud", "DJ", "https://art.example/p1"},
                             {"p2", "Soft rock", std::nullopt, std::nullopt, std::nullopt},
                             {"p3", "Jazz", std::nullopt, std::nullopt, std::nullopt}};
        for (int i = 0; i < 25; ++i) music_->tracksByPlaylist["p1"].push_back(song("t" + std::to_string(i), "T", "A"));
        music_->tracksByPlaylist["p2"] = {song("soft", "Soft", "B", std::nullopt, 200.0), song("bare", "Bare", "C")};
    }
};

TEST_F(MusicPlaylistToolsTest, ListingCountsTracksAndIncludesThemOnlyWhenAsked) {
    // Even without include_tracks, the tracks of every playlist are loaded so they can be counted,
    // one "playlistTracks" action each. A missing curator becomes "Unknown", while missing
    // description and artwork become empty strings.
    ToolResult result = call("music_get_playlists");
    EXPECT_EQ(headline(result), "Found 3 playlists:");
    JSONValue json = answerJSON(result);
    EXPECT_EQ(*json.find("include_tracks"), JSONValue(false));
    const JSONArray& playlists = *json.find("playlists")->arrayValue();
    EXPECT_EQ(playlists[0], JSONValue(JSONObject{{"id", "p1"},
                                                 {"name", "Rock Classics"},
                                                 {"description", "Loud"},
                                                 {"curator", "DJ"},
                                                 {"artwork_url", "https://art.example/p1"},
                                                 {"track_count", 25}}));
    EXPECT_EQ(playlists[1], JSONValue(JSONObject{{"id", "p2"},
                                                 {"name", "Soft rock"},
                                                 {"description", ""},
                                                 {"curator", "Unknown"},
                                                 {"artwork_url", ""},
                                                 {"track_count", 2}}));
    EXPECT_EQ(music_->actions(), (std::vector<std::string>{"libraryPlaylists 50", "playlistTracks p1",
                                                           "playlistTracks p2", "playlistTracks p3"}));

    // With include_tracks and a limit of 1, one playlist is listed, and its track list stops at 20
    // of p1's 25 when no track_limit is given.
    JSONValue withTracks = answerJSON(call("music_get_playlists", JSONObject{{"include_tracks", true}, {"limit", 1}}));
    EXPECT_EQ(*withTracks.find("count"), JSONValue(1));
    EXPECT_EQ(withTracks.find("playlists")->arrayValue()->at(0).find("tracks")->arrayValue()->size(), 20u);
}

TEST_F(MusicPlaylistToolsTest, SelectingByNameOrIdentifierIncludesTracksByDefault) {
    // Selecting by name turns include_tracks on by default. "ROCK" matches both names regardless
    // of case, in library order, and track_limit 1 keeps a single track each.
    JSONValue byName = answerJSON(call("music_get_playlists", JSONObject{{"playlist_name", "ROCK"}, {"track_limit", 1}}));
    EXPECT_EQ(*byName.find("include_tracks"), JSONValue(true));
    EXPECT_EQ(titles(*byName.find("playlists"), "name"), (std::vector<std::string>{"Rock Classics", "Soft rock"}));
    const JSONArray& tracks = *byName.find("playlists")->arrayValue()->at(1).find("tracks")->arrayValue();
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(*tracks[0].find("duration"), JSONValue("200.0"));

    // playlist_id takes precedence over playlist_name. A string "true" for include_tracks still
    // gives tracks. A track without a duration is written as "0" here, unlike the empty text in
    // library tracks.
    JSONValue byIdentifier = answerJSON(
        call("music_get_playlists", JSONObject{{"playlist_id", "p2"}, {"playlist_name", "Jazz"}, {"include_tracks", "true"}}));
    EXPECT_EQ(titles(*byIdentifier.find("playlists"), "name"), std::vector<std::string>{"Soft rock"});
    EXPECT_EQ(*byIdentifier.find("playlists")->arrayValue()->at(0).find("tracks")->arrayValue()->at(1).find("duration"),
              JSONValue("0"));

    // An empty playlist_name matches nothing, unlike the empty album search, which lists
    // everything.
    JSONValue none = answerJSON(call("music_get_playlists", JSONObject{{"playlist_name", ""}}));
    EXPECT_EQ(*none.find("count"), JSONValue(0));

    // track_limit 0 empties the track list, but track_count still reports all 25.
    JSONValue zero = answerJSON(call("music_get_playlists", JSONObject{{"playlist_id", "p1"}, {"track_limit", 0}}));
    EXPECT_EQ(*zero.find("playlists")->arrayValue()->at(0).find("track_count"), JSONValue(25));
    EXPECT_TRUE(zero.find("playlists")->arrayValue()->at(0).find("tracks")->arrayValue()->empty());
}

TEST_F(MusicPlaylistToolsTest, AFailedTrackLoadLeavesAnEmptyEntryAndTheListingGoesOn) {
    // A failure keyed to p1's track load leaves that playlist with count 0 and no tracks. The
    // other playlists are still listed, and the call succeeds.
    music_->failures["playlistTracks p1"] = "unreadable";
    ToolResult result = call("music_get_playlists", JSONObject{{"include_tracks", true}});
    EXPECT_FALSE(result.isError);
    JSONValue json = answerJSON(result);
    const JSONArray& playlists = *json.find("playlists")->arrayValue();
    EXPECT_EQ(*playlists[0].find("track_count"), JSONValue(0));
    EXPECT_EQ(*playlists[0].find("tracks"), JSONValue(JSONArray{}));
    EXPECT_EQ(*playlists[1].find("track_count"), JSONValue(2));
    // A failure listing the playlists themselves fails the whole call.
    music_->failures["libraryPlaylists"] = "offline";
    EXPECT_EQ(call("music_get_playlists"), ToolResult::failure("Failed to get playlists: offline"));
}

TEST_F(MusicPlaylistToolsTest, StartingFindsTheWholeNameOrTheIdentifier) {
    // The whole name must match, regardless of case. The library is asked for at most one filtered
    // playlist, which is then queued and played.
    ToolResult byName = call("music_start_playlist", JSONObject{{"playlist_name", "rock classics"}});
    EXPECT_EQ(headline(byName), "Playing playlist:");
    EXPECT_EQ(answerJSON(byName), JSONValue(JSONObject{{"action", "start_playlist"},
                                                       {"playlist_id", "p1"},
                                                       {"playlist_name", "Rock Classics"},
                                                       {"status", "success"}}));
    EXPECT_EQ(music_->actions(),
              (std::vector<std::string>{"libraryPlaylists 1 filtered", "setQueueAndPlay playlist p1"}));

    // An identifier takes precedence over a name that would match another playlist, so p3, "Jazz",
    // is started.
    EXPECT_EQ(*answerJSON(call("music_start_playlist", JSONObject{{"playlist_name", "Rock Classics"},
                                                                   {"playlist_id", "p3"}}))
                   .find("playlist_name"),
              JSONValue("Jazz"));
    // A partial name is not enough, and the refusal quotes the name as given. An unknown
    // identifier gives its own, shorter message.
    EXPECT_EQ(call("music_start_playlist", JSONObject{{"playlist_name", "rock"}}),
              ToolResult::failure("Playlist named 'rock' not found in library"));
    EXPECT_EQ(call("music_start_playlist", JSONObject{{"playlist_id", "p9"}}),
              ToolResult::failure("Playlist not found in library"));
    // A numeric name counts as missing when no identifier is given.
    EXPECT_EQ(call("music_start_playlist", JSONObject{{"playlist_name", 3}}),
              ToolResult::failure("Missing required parameter: either playlist_name or playlist_id must be provided"));
    music_->failures["setQueueAndPlay"] = "no output";
    EXPECT_EQ(call("music_start_playlist", JSONObject{{"playlist_id", "p2"}}),
              ToolResult::failure("Failed to start playlist: no output"));
}

// MARK: - Playback queue

TEST_F(MusicLibraryToolsTest, QueueListsTheFirstEntriesAndFindsTheCurrentOneAnywhere) {
    // 35 entries with the current one at 30. The default limit of 20 shows only the first 20, yet
    // current_track_index still reports 30.
    std::vector<std::string> names;
    for (int i = 0; i < 35; ++i) names.push_back("Song " + std::to_string(i));
    music_->queueTitles(names);
    music_->entries[1].subtitle.reset();
    music_->entries[2].itemID.reset();
    music_->current = 30;
    music_->playerState = {PlaybackStatus::playing, 1.0f, std::nullopt, std::nullopt, 0};

    ToolResult result = call("music_get_current_queue");
    EXPECT_EQ(headline(result), "Current queue:");
    JSONValue json = answerJSON(result);
    EXPECT_EQ(*json.find("total_queue_length"), JSONValue(35));
    EXPECT_EQ(*json.find("displayed_tracks_count"), JSONValue(20));
    EXPECT_EQ(*json.find("requested_limit"), JSONValue(20));
    EXPECT_EQ(*json.find("current_track_index"), JSONValue(30));
    EXPECT_EQ(*json.find("playback_state"), JSONValue("playing"));
    EXPECT_EQ(*json.find("is_shuffled"), JSONValue(true));
    const JSONArray& tracks = *json.find("tracks")->arrayValue();
    // Entry 1 has no subtitle, so its artist is "Unknown Artist". Entry 2 has no item identifier,
    // so it is not playable.
    EXPECT_EQ(tracks[1], JSONValue(JSONObject{{"queue_position", 1},
                                              {"entry_id", "e1"},
                                              {"title", "Song 1"},
                                              {"artist", "Unknown Artist"},
                                              {"is_playable", true}}));
    EXPECT_EQ(*tracks[2].find("is_playable"), JSONValue(false));

    // A limit of 0 shows no tracks but still reports the full length. Turning
    // include_current_index off drops that member entirely.
    JSONValue plain = answerJSON(call("music_get_current_queue", JSONObject{{"limit", 0}, {"include_current_index", false}}));
    EXPECT_EQ(*plain.find("displayed_tracks_count"), JSONValue(0));
    EXPECT_EQ(*plain.find("total_queue_length"), JSONValue(35));
    EXPECT_EQ(plain.find("current_track_index"), nullptr);

    music_->playerState.shuffleMode = ShuffleMode::off;
    // Without track details, each entry gets a placeholder title numbered from 1 and the artist
    // "Queue Item", and the playable flag is left out.
    JSONValue short_ = answerJSON(call("music_get_current_queue",
                                       JSONObject{{"limit", 2}, {"include_track_details", false}}));
    EXPECT_EQ(*short_.find("is_shuffled"), JSONValue(false));
    EXPECT_EQ(*short_.find("tracks"), JSONValue(JSONArray{
                                          JSONObject{{"queue_position", 0}, {"entry_id", "e0"}, {"title", "Track 1"}, {"artist", "Queue Item"}},
                                          JSONObject{{"queue_position", 1}, {"entry_id", "e1"}, {"title", "Track 2"}, {"artist", "Queue Item"}}}));
    // A limit written as 5.0 is ignored, leaving 20. A limit of 50 is cut to the 35 entries that
    // exist, and -3 is clamped to 0.
    EXPECT_EQ(*answerJSON(call("music_get_current_queue", JSONObject{{"limit", 5.0}})).find("requested_limit"), JSONValue(20));
    EXPECT_EQ(*answerJSON(call("music_get_current_queue", JSONObject{{"limit", 50}})).find("displayed_tracks_count"),
              JSONValue(35));
    EXPECT_EQ(*answerJSON(call("music_get_current_queue", JSONObject{{"limit", -3}})).find("displayed_tracks_count"),
              JSONValue(0));
}

TEST_F(MusicLibraryToolsTest, AnEmptyQueueIsAnAnswerWithoutCurrentIndex) {
    // An empty queue is a success with an empty track list. It has no current index, and the state
    // is "stopped".
    JSONValue json = answerJSON(call("music_get_current_queue"));
    EXPECT_EQ(*json.find("total_queue_length"), JSONValue(0));
    EXPECT_EQ(*json.find("tracks"), JSONValue(JSONArray{}));
    EXPECT_EQ(json.find("current_track_index"), nullptr);
    EXPECT_EQ(*json.find("playback_state"), JSONValue("stopped"));
}

// MARK: - Playing an album

TEST_F(MusicLibraryToolsTest, PlayAlbumPrefersTheLibraryThenTheCatalog) {
    // "ROAD" matches "Abbey Road" in the library regardless of case. The library is asked for at
    // most one filtered album, and that album is queued by its library identifier.
    music_->albums = {album("a1", "Abbey Road", "The Quillfords", 17), album("a2", "Fantasy", "Jay", 10)};
    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "ROAD"}}),
              ToolResult::success("Now playing album from library: Abbey Road\nArtist: The Quillfords\nTrack count: "
                                  "17\nAction: play_album\nSource: user_library\nStatus: success"));
    EXPECT_EQ(music_->actions(), (std::vector<std::string>{"libraryAlbums 1 filtered", "setQueueAndPlay album a1"}));

    music_->calls.clear();
    // No library album is named "Fantasy Live", so the catalog is asked with a limit of 25. The
    // artist filter "jay" skips c1 by "Other" and picks c2, matching "Jay Chou" regardless of
    // case.
    music_->catalogAlbumList = {album("c1", "Fantasy Live", "Other"), album("c2", "Fantasy Live", "Jay Chou", 12)};
    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "Fantasy Live"}, {"artist_name", "jay"}}),
              ToolResult::success("Now playing album from Apple Music: Fantasy Live\nArtist: Jay Chou\nTrack count: "
                                  "12\nAction: play_album\nSource: apple_music_catalog\nStatus: success"));
    EXPECT_EQ(music_->actions(), (std::vector<std::string>{"libraryAlbums 1 filtered", "catalogAlbums Fantasy Live 25",
                                                           "setQueueAndPlay album c2"}));
}

TEST_F(MusicLibraryToolsTest, PlayAlbumReportsWhereItSearchedAndRefusesAMissingName) {
    music_->albums = {album("a1", "Abbey Road", "The Quillfords")};
    // When neither source has the album, the answer is a success in lines, listing what was
    // searched and where.
    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "Abbey"}, {"artist_name", "Nobody"}}),
              ToolResult::success("Album not found in library or Apple Music catalog\nSearched album: Abbey\nSearched "
                                  "artist: Nobody\nSearched locations: [user_library, apple_music_catalog]"));
    // Without an artist_name, the searched artist is reported as "any".
    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "Zzz"}}).text.find("Searched artist: any\n") !=
                  std::string::npos,
              true);
    // A missing, empty or numeric album_name is refused before any search.
    for (const ToolArguments& arguments : {ToolArguments{}, ToolArguments{JSONObject{{"album_name", ""}}},
                                           ToolArguments{JSONObject{{"album_name", 7}}}})
        EXPECT_EQ(call("music_play_album", arguments), ToolResult::failure("Album name is required"));
    music_->failures["setQueueAndPlay"] = "cannot queue";
    // A failure while queueing the found album is reported with the search prefix.
    EXPECT_EQ(call("music_play_album", JSONObject{{"album_name", "Abbey"}}),
              ToolResult::failure("Failed to search for album: cannot queue"));
}

// MARK: - Counts

// Every count argument is kept between 0 and 100, whatever the client sends.
TEST_F(MusicLibraryToolsTest, EveryCountIsClampedBetweenNoneAndAHundred) {
    // 150 albums, songs, playlists, queue entries and tracks in p0, which is more than the 100
    // that a count can allow.
    std::vector<std::string> titles150;
    for (int i = 0; i < 150; ++i) {
        std::string n = std::to_string(i);
        music_->albums.push_back(album("a" + n, "Album " + n, "X"));
        music_->songs.push_back(song("s" + n, "Song " + n, "X"));
        music_->playlists.push_back({"p" + n, "List " + n, std::nullopt, std::nullopt, std::nullopt});
        music_->tracksByPlaylist["p0"].push_back(song("t" + n, "Track " + n, "X"));
        titles150.push_back("Queued " + n);
    }
    music_->queueTitles(titles150);
    // Builds a reader that returns one integer member of the answer.
    auto member = [](const char* key) { return [key](const JSONValue& answer) { return answer.find(key)->intValue(); }; };
    // Returns how many tracks the first listed playlist shows, for checking track_limit.
    auto shownTracks = [](const JSONValue& answer) {
        auto size = answer.find("playlists")->arrayValue()->at(0).find("tracks")->arrayValue()->size();
        return std::optional<std::int64_t>(size);
    };
    struct Case {
        const char* tool;
        JSONObject arguments;
        const char* count;
        std::function<std::optional<std::int64_t>(const JSONValue&)> listed;
    };
    const Case cases[] = {
        {"music_get_library_albums", {}, "limit", member("count")},
        {"music_get_library_albums", {{"search", "Album"}}, "limit", member("count")},
        {"music_get_library_tracks", {}, "limit", member("count")},
        {"music_get_playlists", {}, "limit", member("count")},
        {"music_get_playlists", {{"playlist_id", "p0"}}, "track_limit", shownTracks},
        {"music_get_current_queue", {}, "limit", member("displayed_tracks_count")},
    };
    // Each requested count is paired with the number expected back: anything negative, down to
    // INT64_MIN, gives 0, and anything above 100, up to INT64_MAX, gives 100.
    const std::pair<std::int64_t, std::int64_t> counts[] = {{-1, 0}, {INT64_MIN, 0}, {0, 0}, {100, 100}, {101, 100},
                                                            {INT64_MAX, 100}};
    for (const auto& c : cases) {
        for (const auto& [count, expected] : counts) {
            JSONObject arguments = c.arguments;
            // The count argument is added to a copy, so each case's base arguments stay unchanged
            // for the next count.
            arguments[c.count] = count;
            ToolResult result = call(c.tool, arguments);
            ASSERT_FALSE(result.isError) << c.tool << " " << result.text;
            JSONValue answer = answerJSON(result);
            EXPECT_EQ(c.listed(answer), expected) << c.tool << " " << c.count << " " << count;
            // Only answers that carry requested_limit, such as the queue's, are checked to report
            // the clamped value rather than the raw one.
            if (const JSONValue* requested = answer.find("requested_limit")) {
                EXPECT_EQ(requested->intValue(), expected);
            }
        }
    }
}

}  // namespace
}  // namespace brimlet::testing
