/*
 * Runs the MPD-backed music service against a live test server, which is reset before each test
 * and again afterwards whenever it is still reachable. The fixture's helpers read the queue's
 * titles, the current entry's title and the library's single album through the service itself, so
 * each check goes through the same calls a client would make. The tests cover library listings and
 * their limits, queueing and skipping while paused or stopped, playing a chosen entry, skips
 * racing from two threads, shuffle and repeat, stored playlists and a failed load, the empty
 * catalog, and connections to a server that never answers or is not there.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "Platform/Music/MPDMusicService.h"
#include "Platform/Music/MusicPlayerError.h"
#include "support/LiveMPD.h"
#include "support/TestServices.h"

namespace brimlet::testing {
namespace {

// Against the test services' MPD; without MPD_HOST skipped, or failed where the
// test services are required.
class MPDMusicServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        BRIMLET_NEED_TEST_SERVICE("MPD_HOST");
        LiveMPD::reset();
    }
    void TearDown() override {
        // Guarded so that a test skipped in SetUp, with no server to reach, does not fail again
        // here.
        if (LiveMPD::available()) LiveMPD::reset();
    }

    std::vector<std::string> queueTitles() {
        std::vector<std::string> titles;
        // Titles come back in queue order, so a comparison with allTitles_ also checks track
        // order.
        for (const auto& entry : music_.queue().entries) titles.push_back(entry.title);
        return titles;
    }
    std::string currentTitle() {
        auto current = music_.queue().currentEntry;
        // An empty string stands for no current entry, so a test can compare it like any other
        // title.
        return current ? current->title : "";
    }
    Album testAlbum() {
        auto albums = music_.libraryAlbums(50);
        // Throws instead of asserting because ASSERT macros only compile in functions returning
        // void; Google Test reports the exception as a failure of the calling test.
        if (albums.size() != 1) throw std::runtime_error("expected one album");
        return albums.front();
    }

    MPDMusicService music_;
    const std::vector<std::string> allTitles_{"First Tone", "Second Tone", "Third Tone"};
};

TEST_F(MPDMusicServiceTest, LibrarySongsCarryTheirTagsAndHonourTheLimit) {
    auto songs = music_.librarySongs(50);
    ASSERT_EQ(songs.size(), 3u);
    // The id is the song's path in the library, with artist and album folders before the file
    // name.
    EXPECT_EQ(songs[0].id, "Test Artist/Test Album/01 First Tone.flac");
    EXPECT_EQ(songs[0].title, "First Tone");
    EXPECT_EQ(songs[0].artistName, "Test Artist");
    EXPECT_EQ(songs[0].albumTitle, "Test Album");
    // The duration is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(songs[0].duration);
    EXPECT_NEAR(*songs[0].duration, 2.0, 0.01);
    EXPECT_EQ(music_.librarySongs(2).size(), 2u);
    EXPECT_TRUE(music_.librarySongs(0).empty());
    // Limits beyond the server's largest window (2^31 - 1) ask for everything.
    for (std::int64_t limit : {std::int64_t{2147483647}, std::int64_t{2147483648}, std::int64_t{INT64_MAX}})
        EXPECT_EQ(music_.librarySongs(limit).size(), 3u) << limit;
}

TEST_F(MPDMusicServiceTest, LibraryAlbumsGroupSongsByAlbumAndArtist) {
    Album album = testAlbum();
    EXPECT_EQ(album.title, "Test Album");
    EXPECT_EQ(album.artistName, "Test Artist");
    EXPECT_EQ(album.trackCount, 3);
    EXPECT_FALSE(album.releaseDate);
    EXPECT_TRUE(album.genreNames.empty());
    EXPECT_TRUE(music_.libraryAlbums(0).empty());
}

TEST_F(MPDMusicServiceTest, AQueuedAlbumPlaysInTrackOrderAndSkipsKeepThePlayerPaused) {
    music_.setQueue(testAlbum());
    EXPECT_EQ(queueTitles(), allTitles_);
    // Loading a queue selects no entry; one is current only after play.
    EXPECT_FALSE(music_.queue().currentEntry);

    // Play and then pause, so the skips below start from a paused player and must keep it paused.
    music_.play();
    music_.pause();
    EXPECT_EQ(music_.state().playbackStatus, PlaybackStatus::paused);
    EXPECT_EQ(currentTitle(), "First Tone");

    music_.skipToNextEntry();
    EXPECT_EQ(currentTitle(), "Second Tone");
    EXPECT_EQ(music_.state().playbackStatus, PlaybackStatus::paused);
    music_.skipToPreviousEntry();
    EXPECT_EQ(currentTitle(), "First Tone");
    music_.skipToPreviousEntry();  // at the start nothing moves
    EXPECT_EQ(currentTitle(), "First Tone");

    // Stopped from the server's side, outside the service: the skip after it still moves the
    // current entry but leaves the player stopped.
    LiveMPD::stop();
    music_.skipToNextEntry();
    EXPECT_EQ(currentTitle(), "Second Tone");
    EXPECT_EQ(music_.state().playbackStatus, PlaybackStatus::stopped);

    music_.play();
    MusicPlayerState playing = music_.state();
    EXPECT_EQ(playing.playbackStatus, PlaybackStatus::playing);
    EXPECT_EQ(playing.playbackRate, 1.0f);
}

TEST_F(MPDMusicServiceTest, PlayingAnEntryStartsItOrResumesTheCurrentOne) {
    music_.setQueue(testAlbum());
    auto entries = music_.queue().entries;
    ASSERT_EQ(entries.size(), 3u);
    music_.play(entries[2]);  // stopped, with no current entry
    EXPECT_EQ(currentTitle(), "Third Tone");
    EXPECT_EQ(music_.state().playbackStatus, PlaybackStatus::playing);

    music_.pause();
    // Playing the entry that is already current, while paused, resumes it without changing the
    // current entry.
    music_.play(entries[2]);
    EXPECT_EQ(currentTitle(), "Third Tone");
    EXPECT_EQ(music_.state().playbackStatus, PlaybackStatus::playing);

    music_.play(entries[0]);
    EXPECT_EQ(currentTitle(), "First Tone");
    MusicQueueEntry gone = entries[1];
    // An entry id that does not parse as a number must raise MusicPlayerError.
    gone.id = "not a number";
    EXPECT_THROW(music_.play(gone), MusicPlayerError);
}

// Two skips at once from the first of three paused entries: each must see the
// other's move, so the player ends on the third entry, still paused.
TEST_F(MPDMusicServiceTest, SkipsFromTwoThreadsAtOnceBothTakeEffect) {
    music_.setQueue(testAlbum());
    // Repeated because a lost skip may show up only in some interleavings of the two threads.
    for (int round = 0; round < 20; ++round) {
        // Each round starts again from the first entry, paused.
        music_.play(music_.queue().entries[0]);
        music_.pause();
        std::thread other([&] { music_.skipToNextEntry(); });
        music_.skipToNextEntry();
        other.join();
        EXPECT_EQ(currentTitle(), "Third Tone") << "round " << round;
        EXPECT_EQ(music_.state().playbackStatus, PlaybackStatus::paused);
    }
}

TEST_F(MPDMusicServiceTest, ShuffleIsRandomAndRepeatIsRepeatWithSingle) {
    // Relies on the reset in SetUp for shuffle off and no repeat at the start.
    MusicPlayerState initial = music_.state();
    EXPECT_EQ(initial.shuffleMode, ShuffleMode::off);
    EXPECT_EQ(initial.repeatMode, RepeatMode::none);
    music_.setShuffleMode(ShuffleMode::songs);
    EXPECT_EQ(music_.state().shuffleMode, ShuffleMode::songs);
    // Each repeat mode is read back right after it is set; the loop ends on none.
    for (RepeatMode mode : {RepeatMode::all, RepeatMode::one, RepeatMode::none}) {
        music_.setRepeatMode(mode);
        EXPECT_EQ(music_.state().repeatMode, mode);
    }
}

TEST_F(MPDMusicServiceTest, StoredPlaylistsAreListedLoadedAndQueued) {
    auto songs = music_.librarySongs(2);
    music_.setQueue(songs[1]);
    EXPECT_EQ(queueTitles(), std::vector<std::string>{"Second Tone"});
    // The name holds double quotes so that listing, lookup and loading must carry it through the
    // protocol's quoting whole.
    LiveMPD::saveQueueAs("brimlet-test \"quoted\" list");

    auto playlists = music_.libraryPlaylists(100);
    auto found = std::find_if(playlists.begin(), playlists.end(),
                              [](const Playlist& p) { return p.name == "brimlet-test \"quoted\" list"; });
    ASSERT_NE(found, playlists.end());
    EXPECT_EQ(music_.playlistWithIdentifier(found->id)->name, found->name);
    // An identifier with no playlist behind it gives an empty result, not an exception.
    EXPECT_FALSE(music_.playlistWithIdentifier("brimlet-test missing"));
    auto tracks = music_.playlistTracks(*found);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].title, "Second Tone");

    // The album is queued first, so loading the playlist must replace those three entries, leaving
    // only its one track.
    music_.setQueue(testAlbum());
    music_.setQueue(*found);
    EXPECT_EQ(queueTitles(), std::vector<std::string>{"Second Tone"});
    EXPECT_THROW(music_.playlistTracks(Playlist{"brimlet-test missing", "missing", {}, {}, {}}), MusicPlayerError);
}

// The playlist found by the lookup can be gone by the time it is loaded.
TEST_F(MPDMusicServiceTest, APlaylistGoneBeforeItIsLoadedLeavesTheQueuePlaying) {
    music_.setQueue(testAlbum());
    // The third entry is playing before the failed load; the checks below expect queue, current
    // entry and status all unchanged.
    music_.play(music_.queue().entries.at(2));
    try {
        music_.setQueue(Playlist{"brimlet-test gone", "gone", {}, {}, {}});
        FAIL() << "a playlist that is gone was queued";
    } catch (const MusicPlayerError& error) {
        EXPECT_EQ(error.localizedDescription(), "No such playlist");
    }
    EXPECT_EQ(queueTitles(), allTitles_);
    EXPECT_EQ(currentTitle(), "Third Tone");
    EXPECT_EQ(music_.state().playbackStatus, PlaybackStatus::playing);
}

// Titles that are in the library still find nothing: the service's catalog queries return empty
// results.
TEST_F(MPDMusicServiceTest, TheCatalogFindsNothing) {
    EXPECT_TRUE(music_.catalogSongs("First Tone", 25).empty());
    EXPECT_TRUE(music_.catalogAlbums("Test Album", 25).empty());
}

// A listener that never answers: the client's wait for the greeting must end.
class SilentListener {
public:
    SilentListener() {
        // The address is value-initialised, so its port stays 0 and the kernel picks a free
        // loopback port; getsockname then reads back the one chosen.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The chain short-circuits, so a failed step skips the later ones and any failure throws.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen");
        // The socket listens but never accepts or writes, so a client connects and then waits for
        // a greeting that never comes.
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    unsigned port() const { return port_; }

private:
    int fd_ = -1;
    unsigned port_ = 0;
};

TEST(MPDConnectionTest, ASilentOrAbsentServerIsAnErrorNotAHang) {
    SilentListener listener;
    // A 200 ms time-out bounds the wait for the greeting.
    MPDMusicService silent("127.0.0.1", listener.port(), std::chrono::milliseconds(200));
    try {
        silent.state();
        FAIL() << "a silent server answered";
    } catch (const MusicPlayerError& error) {
        EXPECT_EQ(error.domain(), "MusicPlayer");
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the prefix.
        EXPECT_EQ(error.localizedDescription().rfind("Music player unavailable: ", 0), 0u) << error.what();
    }
    unsigned closedPort = listener.port();
    { SilentListener other; closedPort = other.port(); }
    MPDMusicService absent("127.0.0.1", closedPort, std::chrono::milliseconds(200));
    EXPECT_THROW(absent.queue(), MusicPlayerError);
}

}  // namespace
}  // namespace brimlet::testing
