#include "Platform/Music/MPDMusicService.h"

#include <mpd/client.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <functional>
#include <memory>

#include "Platform/Foundation/UTF8.h"
#include "Platform/Music/MPDBrokenPipeBlock.h"
#include "Platform/Music/MPDCommandText.h"
#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MPDNameIdentifier.h"
#include "Platform/Music/MPDPlaybackPlace.h"
#include "Platform/Music/MPDQueueAddition.h"
#include "Platform/Music/MPDQueueReplacement.h"
#include "Platform/Music/MPDStatus.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {
namespace {

struct SongDeleter {
    void operator()(mpd_song* song) const { mpd_song_free(song); }
};
using SongHandle = std::unique_ptr<mpd_song, SongDeleter>;

std::optional<std::string> tag(const mpd_song* song, mpd_tag_type type) {
    const char* value = mpd_song_get_tag(song, type, 0);
    if (!value) return std::nullopt;
    return std::string(value);
}

// The title tag, or the file name when the song has none, as text: a file
// name that is not UTF-8 with U+FFFD in place of what is not.
std::string titleOf(const mpd_song* song) {
    if (auto title = tag(song, MPD_TAG_TITLE)) return *title;
    std::string uri = mpd_song_get_uri(song);
    auto slash = uri.find_last_of('/');
    return withValidUTF8(slash == std::string::npos ? uri : uri.substr(slash + 1));
}

Song songOf(const mpd_song* song) {
    Song result;
    result.id = mpd_song_get_uri(song);
    result.title = titleOf(song);
    result.artistName = tag(song, MPD_TAG_ARTIST).value_or("");
    result.albumTitle = tag(song, MPD_TAG_ALBUM);
    if (unsigned milliseconds = mpd_song_get_duration_ms(song); milliseconds > 0)
        result.duration = milliseconds / 1000.0;
    return result;
}

MusicQueueEntry entryOf(const mpd_song* song) {
    return {std::to_string(mpd_song_get_id(song)), titleOf(song), tag(song, MPD_TAG_ARTIST),
            std::string(mpd_song_get_uri(song)), tag(song, MPD_TAG_ALBUM)};
}

// Receives the songs of the response just sent, then ends the response.
std::vector<SongHandle> receiveSongs(const MPDConnection& connection) {
    std::vector<SongHandle> songs;
    while (mpd_song* song = mpd_recv_song(connection.get())) songs.emplace_back(song);
    connection.finishResponse();
    return songs;
}

// MPD refuses a window end beyond the largest signed 32-bit number ("Number
// too large"); a larger limit asks for everything there is.
unsigned windowEnd(std::int64_t limit) { return static_cast<unsigned>(std::min<std::int64_t>(limit, INT_MAX)); }

// A leading number of a tag such as "3" or "3/12"; 0 when there is none.
int leadingNumber(const std::optional<std::string>& text) {
    int number = 0;
    if (text) std::from_chars(text->data(), text->data() + text->size(), number);
    return number;
}

// "2019", "2019-05" or "2019-05-17" (and longer forms starting so) as a day.
std::optional<std::chrono::sys_days> dateOf(const std::optional<std::string>& text) {
    if (!text || text->size() < 4) return std::nullopt;
    auto number = [&](size_t offset, size_t length) -> std::optional<int> {
        if (text->size() < offset + length) return std::nullopt;
        int value = 0;
        auto [end, error] = std::from_chars(text->data() + offset, text->data() + offset + length, value);
        if (error != std::errc() || end != text->data() + offset + length) return std::nullopt;
        return value;
    };
    auto year = number(0, 4);
    if (!year) return std::nullopt;
    auto month = text->size() >= 7 && (*text)[4] == '-' ? number(5, 2) : std::optional<int>(1);
    auto day = month && text->size() >= 10 && (*text)[7] == '-' ? number(8, 2) : std::optional<int>(1);
    std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(month.value_or(1))),
                                     std::chrono::day(static_cast<unsigned>(day.value_or(1)))};
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

struct AlbumKey {
    std::string artist;
    std::string title;
};

// The (album artist, album) pairs of the database that `accepts` takes,
// albums without a title left out, at most `limit` of them. MPD lists the
// names whole; only the first `limit` taken are kept.
std::vector<AlbumKey> albumKeys(const MPDConnection& connection, std::int64_t limit,
                                const MusicService::AlbumFilter& accepts) {
    mpd_connection* c = connection.get();
    connection.check(mpd_search_db_tags(c, MPD_TAG_ALBUM));
    connection.check(mpd_search_add_group_tag(c, MPD_TAG_ALBUM_ARTIST));
    connection.check(mpd_search_commit(c));
    std::vector<AlbumKey> keys;
    std::string artist;
    while (mpd_pair* pair = mpd_recv_pair(c)) {
        std::string_view name = pair->name;
        if (name == "AlbumArtist") artist = pair->value;
        else if (name == "Album" && *pair->value && static_cast<std::int64_t>(keys.size()) < limit &&
                 accepts(pair->value, artist))
            keys.push_back({artist, pair->value});
        mpd_return_pair(c, pair);
    }
    connection.finishResponse();
    return keys;
}

// The songs of one album in play order: disc, track number, then file.
std::vector<SongHandle> albumSongs(const MPDConnection& connection, const AlbumKey& key) {
    mpd_connection* c = connection.get();
    const char* title = MPDCommandText::checked(key.title);
    const char* artist = MPDCommandText::checked(key.artist);
    connection.check(mpd_search_db_songs(c, true));
    connection.check(mpd_search_add_tag_constraint(c, MPD_OPERATOR_DEFAULT, MPD_TAG_ALBUM, title));
    connection.check(mpd_search_add_tag_constraint(c, MPD_OPERATOR_DEFAULT, MPD_TAG_ALBUM_ARTIST, artist));
    connection.check(mpd_search_commit(c));
    auto songs = receiveSongs(connection);
    auto order = [](const SongHandle& song) {
        return std::make_tuple(leadingNumber(tag(song.get(), MPD_TAG_DISC)), leadingNumber(tag(song.get(), MPD_TAG_TRACK)),
                               std::string(mpd_song_get_uri(song.get())));
    };
    std::stable_sort(songs.begin(), songs.end(), [&](const auto& a, const auto& b) { return order(a) < order(b); });
    return songs;
}

Album albumOf(const AlbumKey& key, const std::vector<SongHandle>& songs) {
    Album album;
    album.id = "album:" + key.artist + ":" + key.title;
    album.title = key.title;
    album.artistName = key.artist;
    album.trackCount = static_cast<std::int64_t>(songs.size());
    for (const auto& song : songs) {
        if (!album.releaseDate) album.releaseDate = dateOf(tag(song.get(), MPD_TAG_DATE));
        if (album.genreNames.empty())
            if (auto genre = tag(song.get(), MPD_TAG_GENRE)) album.genreNames.push_back(*genre);
    }
    return album;
}

// A stored playlist by its name in MPD: its identifier carries the name
// whole, its name is shown as text.
Playlist playlistNamed(const std::string& name) {
    Playlist playlist;
    playlist.id = MPDNameIdentifier::of(name);
    playlist.name = withValidUTF8(name);
    return playlist;
}

// The stored playlists that `accepts` takes, at most `limit` of them. MPD
// lists them whole; only the first `limit` taken are kept.
std::vector<Playlist> storedPlaylists(const MPDConnection& connection, std::int64_t limit,
                                      const MusicService::PlaylistFilter& accepts) {
    connection.check(mpd_send_list_playlists(connection.get()));
    std::vector<Playlist> playlists;
    while (mpd_playlist* playlist = mpd_recv_playlist(connection.get())) {
        if (static_cast<std::int64_t>(playlists.size()) < limit) {
            Playlist candidate = playlistNamed(mpd_playlist_get_path(playlist));
            if (accepts(candidate)) playlists.push_back(std::move(candidate));
        }
        mpd_playlist_free(playlist);
    }
    connection.finishResponse();
    return playlists;
}

bool anyAlbum(const std::string&, const std::string&) { return true; }
bool anyPlaylist(const Playlist&) { return true; }

// How a text shows what is not UTF-8 (U+FFFD).
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// How many songs one search asks for at a time.
constexpr unsigned searchPage = 100;

// The first song MPD's search finds under the constraints that `accepts`
// takes, in library order, asked for a page at a time; none when there is
// none.
std::optional<Song> firstFound(const MPDConnection& connection, const std::function<void(mpd_connection*)>& constrain,
                               const std::function<bool(const mpd_song*)>& accepts) {
    mpd_connection* c = connection.get();
    for (unsigned start = 0;; start += searchPage) {
        connection.check(mpd_search_db_songs(c, false));
        constrain(c);
        connection.check(mpd_search_add_window(c, start, start + searchPage));
        connection.check(mpd_search_commit(c));
        auto songs = receiveSongs(connection);
        for (const auto& song : songs)
            if (accepts(song.get())) return songOf(song.get());
        if (songs.size() < searchPage) return std::nullopt;
    }
}

// The queue entry's song id; MPD refuses an entry that is no number.
unsigned songIDOf(const MusicQueueEntry& entry) {
    unsigned id = 0;
    auto [end, error] = std::from_chars(entry.id.data(), entry.id.data() + entry.id.size(), id);
    if (entry.id.empty() || error != std::errc() || end != entry.id.data() + entry.id.size())
        throw MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "No such song");
    return id;
}

RepeatMode repeatModeOf(const mpd_status* status) {
    if (!mpd_status_get_repeat(status)) return RepeatMode::none;
    switch (mpd_status_get_single_state(status)) {
    case MPD_SINGLE_OFF: return RepeatMode::all;
    case MPD_SINGLE_ON:
    case MPD_SINGLE_ONESHOT: return RepeatMode::one;
    default: return RepeatMode::other;
    }
}

MusicPlayerState stateOf(const mpd_status* status) {
    MusicPlayerState state;
    switch (mpd_status_get_state(status)) {
    case MPD_STATE_PLAY: state.playbackStatus = PlaybackStatus::playing; break;
    case MPD_STATE_PAUSE: state.playbackStatus = PlaybackStatus::paused; break;
    case MPD_STATE_STOP: state.playbackStatus = PlaybackStatus::stopped; break;
    default: state.playbackStatus = PlaybackStatus::other; break;
    }
    state.playbackRate = state.playbackStatus == PlaybackStatus::playing ? 1.0f : 0.0f;
    state.shuffleMode = mpd_status_get_random(status) ? ShuffleMode::songs : ShuffleMode::off;
    state.repeatMode = repeatModeOf(status);
    state.playbackTime = mpd_status_get_elapsed_ms(status) / 1000.0;
    return state;
}

// Repeat all is MPD's repeat, repeat one its repeat with single.
void sendRepeatMode(const MPDConnection& connection, RepeatMode mode) {
    mpd_connection* c = connection.get();
    bool repeat = mode == RepeatMode::all || mode == RepeatMode::one;
    connection.check(mpd_command_list_begin(c, false));
    connection.check(mpd_send_repeat(c, repeat));
    connection.check(mpd_send_single(c, mode == RepeatMode::one));
    connection.check(mpd_command_list_end(c));
    connection.finishResponse();
}

}  // namespace

MPDMusicService::MPDMusicService() : MPDMusicService("", 0) {}

MPDMusicService::MPDMusicService(std::string host, unsigned port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

MPDConnection MPDMusicService::connect() const { return MPDConnection(host_, port_, timeout_); }

MusicQueue MPDMusicService::queue() {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    MPDStatus status(connection);
    int currentID = mpd_status_get_song_id(status.get());
    connection.check(mpd_send_list_queue_meta(connection.get()));
    MusicQueue queue;
    for (const auto& song : receiveSongs(connection)) {
        queue.entries.push_back(entryOf(song.get()));
        if (currentID >= 0 && mpd_song_get_id(song.get()) == static_cast<unsigned>(currentID))
            queue.currentEntry = queue.entries.back();
    }
    return queue;
}

MusicPlayerState MPDMusicService::state() {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    return stateOf(MPDStatus(connect()).get());
}

void MPDMusicService::play() {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    MPDStatus status(connection);
    // MPD takes a play with an empty queue and stays stopped.
    if (mpd_status_get_queue_length(status.get()) == 0)
        throw MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "Nothing to play: the queue is empty");
    if (mpd_status_get_state(status.get()) == MPD_STATE_PAUSE) connection.check(mpd_run_pause(connection.get(), false));
    else connection.check(mpd_run_play(connection.get()));
}

void MPDMusicService::play(const MusicQueueEntry& entry) {
    unsigned id = songIDOf(entry);
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    MPDStatus status(connection);
    mpd_state playerState = mpd_status_get_state(status.get());
    bool isCurrent = mpd_status_get_song_id(status.get()) == static_cast<int>(id);
    if (isCurrent && playerState == MPD_STATE_PLAY) return;
    if (isCurrent && playerState == MPD_STATE_PAUSE) {
        connection.check(mpd_run_pause(connection.get(), false));
        return;
    }
    // A song MPD cannot open is not reported as playing: MPD may then have
    // gone on to the next entry, so playback goes back where it was.
    std::optional<MPDPlaybackPlace> before;
    try {
        MPDPlaybackPlace::startEntry(connection, id, before);
    } catch (const MusicPlayerError&) {
        try {
            if (before && connection.usable()) before->restore(connection);
        } catch (const MusicPlayerError&) {
            // The failure to play is the one to answer.
        }
        throw;
    }
}

void MPDMusicService::pause() {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    connection.check(mpd_run_pause(connection.get(), true));
}

void MPDMusicService::skipToNextEntry() { skip(1); }

void MPDMusicService::skipToPreviousEntry() { skip(-1); }

// While playing, MPD's own next and previous. Paused or stopped, MPD would
// refuse ("Not playing") or start playing, so the neighbouring entry is
// selected and the player left as it was.
void MPDMusicService::skip(int direction) {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    mpd_connection* c = connection.get();
    MPDStatus status(connection);
    mpd_state playerState = mpd_status_get_state(status.get());
    if (playerState == MPD_STATE_PLAY) {
        connection.check(direction > 0 ? mpd_run_next(c) : mpd_run_previous(c));
        return;
    }
    int position = mpd_status_get_song_pos(status.get());
    if (position < 0) throw MusicPlayerError(MPD_SERVER_ERROR_PLAYER_SYNC, "Not playing");
    int target = position + direction;
    if (target < 0 || target >= static_cast<int>(mpd_status_get_queue_length(status.get()))) return;
    connection.check(mpd_command_list_begin(c, false));
    connection.check(mpd_send_play_pos(c, static_cast<unsigned>(target)));
    connection.check(playerState == MPD_STATE_PAUSE ? mpd_send_pause(c, true) : mpd_send_stop(c));
    connection.check(mpd_command_list_end(c));
    connection.finishResponse();
}

void MPDMusicService::setShuffleMode(ShuffleMode mode) {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    connection.check(mpd_run_random(connection.get(), mode == ShuffleMode::songs));
}

void MPDMusicService::setRepeatMode(RepeatMode mode) {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    sendRepeatMode(connect(), mode);
}

std::optional<ShuffleMode> MPDMusicService::changeShuffleMode(
    const std::function<ShuffleMode(std::optional<ShuffleMode>)>& next) {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    auto mode = stateOf(MPDStatus(connection).get()).shuffleMode;
    connection.check(mpd_run_random(connection.get(), next(mode) == ShuffleMode::songs));
    return mode;
}

std::optional<RepeatMode> MPDMusicService::changeRepeatMode(
    const std::function<RepeatMode(std::optional<RepeatMode>)>& next) {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    auto mode = stateOf(MPDStatus(connection).get()).repeatMode;
    sendRepeatMode(connection, next(mode));
    return mode;
}

void MPDMusicService::setQueue(const Song& song) {
    replaceQueue([&](const MPDConnection&) { return MPDQueueAddition::songs({song.id}); }, false);
}

void MPDMusicService::setQueue(const Album& album) {
    replaceQueue([&](const MPDConnection& c) { return MPDQueueAddition::songs(albumURIs(c, album)); }, false);
}

void MPDMusicService::setQueue(const Playlist& playlist) {
    replaceQueue([&](const MPDConnection& c) { return MPDQueueAddition::playlist(c, MPDNameIdentifier::name(playlist.id)); }, false);
}

void MPDMusicService::setQueueAndPlay(const Song& song) {
    replaceQueue([&](const MPDConnection&) { return MPDQueueAddition::songs({song.id}); }, true);
}

void MPDMusicService::setQueueAndPlay(const Album& album) {
    replaceQueue([&](const MPDConnection& c) { return MPDQueueAddition::songs(albumURIs(c, album)); }, true);
}

void MPDMusicService::setQueueAndPlay(const Playlist& playlist) {
    replaceQueue([&](const MPDConnection& c) { return MPDQueueAddition::playlist(c, MPDNameIdentifier::name(playlist.id)); }, true);
}

void MPDMusicService::replaceQueue(const QueueSongs& songs, bool play) {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    MPDQueueReplacement::replace(connection, songs(connection),
                                 play ? MPDQueueReplacement::Start::playing : MPDQueueReplacement::Start::stopped);
}

std::vector<std::string> MPDMusicService::albumURIs(const MPDConnection& connection, const Album& album) const {
    std::vector<std::string> uris;
    for (const auto& song : albumSongs(connection, {album.artistName, album.title}))
        uris.emplace_back(mpd_song_get_uri(song.get()));
    if (uris.empty()) throw MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "No such album: " + album.title);
    return uris;
}

std::vector<Song> MPDMusicService::librarySongs(std::int64_t limit) {
    if (limit <= 0) return {};
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    mpd_connection* c = connection.get();
    connection.check(mpd_search_db_songs(c, true));
    connection.check(mpd_search_add_expression(c, "(base \"\")"));
    connection.check(mpd_search_add_window(c, 0, windowEnd(limit)));
    connection.check(mpd_search_commit(c));
    std::vector<Song> songs;
    for (const auto& song : receiveSongs(connection)) songs.push_back(songOf(song.get()));
    return songs;
}

std::vector<Album> MPDMusicService::libraryAlbums(std::int64_t limit) { return libraryAlbums(limit, anyAlbum); }

std::vector<Playlist> MPDMusicService::libraryPlaylists(std::int64_t limit) { return libraryPlaylists(limit, anyPlaylist); }

// Songs with a title tag are looked for by it, through MPD's search; a song
// without one goes by its file name (its title here), so those are looked for
// among the songs whose path holds the text, after the titled ones. A file
// name that is not UTF-8 is shown with U+FFFD, which MPD's own search knows
// nothing of (it compares such a name by its bytes): a text holding U+FFFD is
// looked for among all the songs without a title.
std::optional<Song> MPDMusicService::librarySong(const std::string& title, const std::optional<std::string>& artist,
                                                 const SongFilter& matches) {
    // No title, artist or file name in MPD holds a line break, carriage
    // return or NUL, so a text holding one is contained in none: it is not
    // sent.
    if (!MPDCommandText::sendable(title) || (artist && !MPDCommandText::sendable(*artist))) return std::nullopt;
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    auto byArtist = [&](mpd_connection* c) {
        if (artist)
            connection.check(
                mpd_search_add_tag_constraint(c, MPD_OPERATOR_DEFAULT, MPD_TAG_ARTIST, MPDCommandText::checked(*artist)));
    };
    auto titled = firstFound(
        connection,
        [&](mpd_connection* c) {
            connection.check(
                mpd_search_add_tag_constraint(c, MPD_OPERATOR_DEFAULT, MPD_TAG_TITLE, MPDCommandText::checked(title)));
            byArtist(c);
        },
        [&](const mpd_song* song) { return tag(song, MPD_TAG_TITLE) && matches(songOf(song)); });
    if (titled) return titled;
    const bool shownWithReplacement = title.find(replacementCharacter) != std::string::npos;
    return firstFound(
        connection,
        [&](mpd_connection* c) {
            if (shownWithReplacement) {
                connection.check(mpd_search_add_expression(c, "(Title == \"\")"));
                return;
            }
            connection.check(mpd_search_add_uri_constraint(c, MPD_OPERATOR_DEFAULT, MPDCommandText::checked(title)));
            byArtist(c);
        },
        [&](const mpd_song* song) { return !tag(song, MPD_TAG_TITLE) && matches(songOf(song)); });
}

std::vector<Album> MPDMusicService::libraryAlbums(std::int64_t limit, const AlbumFilter& accepts) {
    if (limit <= 0) return {};
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    std::vector<Album> albums;
    for (const auto& key : albumKeys(connection, limit, accepts)) albums.push_back(albumOf(key, albumSongs(connection, key)));
    return albums;
}

std::vector<Playlist> MPDMusicService::libraryPlaylists(std::int64_t limit, const PlaylistFilter& accepts) {
    if (limit <= 0) return {};
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    return storedPlaylists(connect(), limit, accepts);
}

std::optional<Playlist> MPDMusicService::playlistWithIdentifier(const std::string& identifier) {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    auto found = storedPlaylists(connect(), 1, [&](const Playlist& playlist) { return playlist.id == identifier; });
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<Song> MPDMusicService::playlistTracks(const Playlist& playlist) {
    std::lock_guard lock(mutex_);
    MPDBrokenPipeBlock quiet;
    MPDConnection connection = connect();
    const std::string name = MPDNameIdentifier::name(playlist.id);
    connection.check(mpd_send_list_playlist_meta(connection.get(), MPDCommandText::checked(name)));
    std::vector<Song> tracks;
    for (const auto& song : receiveSongs(connection)) tracks.push_back(songOf(song.get()));
    return tracks;
}

std::vector<Song> MPDMusicService::catalogSongs(const std::string&, std::int64_t) { return {}; }

std::vector<Album> MPDMusicService::catalogAlbums(const std::string&, std::int64_t) { return {}; }

}  // namespace brimlet
