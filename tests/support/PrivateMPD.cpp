#include "support/PrivateMPD.h"

#include <mpd/client.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

#include "Platform/Music/MPDStatus.h"
#include "Platform/Process/SpawnedCommand.h"
#include "support/FileContents.h"
#include "support/ProcessEnd.h"

namespace brimlet::testing {
namespace {

constexpr std::chrono::milliseconds connectionTimeout{5000};

std::string program(const std::string& name) {
    auto path = SpawnedCommand::findProgram(name);
    if (!path) throw std::runtime_error(name + " is not on PATH (scripts/install-deps.sh installs it)");
    return *path;
}

// A FLAC file of sox's, with no tags: two seconds of a tone, made once per
// MPD, or two minutes at a high resolution (over 5 MB) for a large damaged
// track, made only when one is asked for.
std::string soxFlac(const std::filesystem::path& folder, PrivateMPD::Audio audio) {
    const bool large = audio == PrivateMPD::Audio::largeDamaged;
    const auto path = folder / (large ? "long.flac" : "tone.flac");
    std::vector<std::string> command = {program("sox"), "-n"};
    if (large) command.insert(command.end(), {"-r", "48000", "-c", "2", "-b", "24"});
    else command.insert(command.end(), {"-r", "8000", "-c", "1", "-b", "16"});
    command.insert(command.end(), {path.string(), "synth", large ? "120" : "2", "sine", "440"});
    auto made = SpawnedCommand::run(command, std::chrono::seconds(60));
    if (made.exitStatus != 0) throw std::runtime_error("sox failed: " + made.output);
    return fileContents(path.string());
}

// As many bytes of garbage, the same for every run. None is 0xFF, so no FLAC
// frame's sync code can appear in them, and the decoder finds no frame.
std::string garbage(size_t size) {
    std::minstd_rand random(54);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random() % 0xFF);
    return bytes;
}

void appendLittleEndian(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A FLAC file of the stream information and frames of sox's file with a
// comment block of these tags (written in C++: one sox run per track would
// make a library of hundreds of songs slow to build); `damaged`, its frames
// are overwritten with garbage.
std::string taggedFlac(const std::string& flac, const std::vector<std::string>& tags, bool damaged) {
    if (flac.compare(0, 4, "fLaC") != 0) throw std::runtime_error("sox wrote no FLAC stream");
    size_t position = 4;
    std::string streamInfo;
    for (bool last = false; !last;) {
        const auto header = static_cast<unsigned char>(flac.at(position));
        last = (header & 0x80) != 0;
        const size_t length = (static_cast<unsigned char>(flac.at(position + 1)) << 16) |
                              (static_cast<unsigned char>(flac.at(position + 2)) << 8) |
                              static_cast<unsigned char>(flac.at(position + 3));
        if ((header & 0x7F) == 0) streamInfo = flac.substr(position, 4 + length);
        position += 4 + length;
    }
    std::string comments;
    const std::string vendor = "brimlet test";
    appendLittleEndian(comments, static_cast<std::uint32_t>(vendor.size()));
    comments += vendor;
    appendLittleEndian(comments, static_cast<std::uint32_t>(tags.size()));
    for (const auto& tag : tags) {
        appendLittleEndian(comments, static_cast<std::uint32_t>(tag.size()));
        comments += tag;
    }
    streamInfo[0] = 0;  // no longer the last block
    std::string file = "fLaC" + streamInfo;
    file.push_back(static_cast<char>(0x80 | 4));  // the last block, a comment block
    file.push_back(static_cast<char>((comments.size() >> 16) & 0xFF));
    file.push_back(static_cast<char>((comments.size() >> 8) & 0xFF));
    file.push_back(static_cast<char>(comments.size() & 0xFF));
    const std::string frames = flac.substr(position);
    return file + comments + (damaged ? garbage(frames.size()) : frames);
}

}  // namespace

PrivateMPD::PrivateMPD(const std::vector<Track>& tracks) : PrivateMPD(tracks, Settings{}) {}

PrivateMPD::PrivateMPD(const std::vector<Track>& tracks, const Settings& settings) {
    const auto& root = folder_.path();
    std::filesystem::create_directories(root / "music");
    std::filesystem::create_directories(root / "playlists");
    writeTracks(tracks);
    socket_ = (root / "socket").string();
    if (settings.clientPermissions) password_ = "brimlet-test";
    std::ofstream configuration(root / "mpd.conf");
    configuration << "music_directory \"" << (root / "music").string() << "\"\n"
                  << "playlist_directory \"" << (root / "playlists").string() << "\"\n"
                  << "db_file \"" << (root / "database").string() << "\"\n"
                  << "state_file \"" << (root / "state").string() << "\"\n"
                  << "log_file \"" << (root / "log").string() << "\"\n"
                  << "pid_file \"" << (root / "pid").string() << "\"\n"
                  << "bind_to_address \"" << socket_ << "\"\n"
                  << "auto_update \"no\"\nzeroconf_enabled \"no\"\n"
                  << (settings.longestQueue ? "max_playlist_length \"" + std::to_string(*settings.longestQueue) + "\"\n"
                                            : "")
                  << (settings.clientPermissions ? "local_permissions \"" + *settings.clientPermissions +
                                                       "\"\npassword \"" + *password_ + "@read,add,control,admin\"\n"
                                                 : "")
                  << "audio_output {\n  type \"null\"\n  name \"null\"\n}\n";
    configuration.close();
    start();
    try {
        updateDatabase();
        MPDConnection connection = connect();
        mpd_stats* stats = mpd_run_stats(connection.get());
        connection.check(stats != nullptr);
        const unsigned songs = mpd_stats_get_number_of_songs(stats);
        mpd_stats_free(stats);
        if (songs != tracks.size()) throw std::runtime_error("mpd indexed " + std::to_string(songs) + " tracks");
    } catch (...) {
        stop();
        throw;
    }
}

PrivateMPD::~PrivateMPD() { stop(); }

// Without --no-daemon, mpd returns once the daemon it forked listens.
void PrivateMPD::start() {
    const auto& root = folder_.path();
    auto started = SpawnedCommand::run({program("mpd"), (root / "mpd.conf").string()}, std::chrono::seconds(30));
    if (started.exitStatus != 0)
        throw std::runtime_error("mpd did not start: " + started.output + fileContents((root / "log").string()));
    pid_ = static_cast<pid_t>(std::stol(fileContents((root / "pid").string())));
}

void PrivateMPD::restart() {
    stop();
    start();
}

void PrivateMPD::stop() {
    if (pid_ > 0 && ::kill(pid_, SIGTERM) == 0) processHasEnded(pid_);
    pid_ = 0;
}

MPDConnection PrivateMPD::connect() const { return MPDConnection(adminHost(), 0, connectionTimeout); }

std::string PrivateMPD::adminHost() const { return password_ ? *password_ + "@" + socket_ : socket_; }

void PrivateMPD::writeTracks(const std::vector<Track>& tracks) const {
    std::map<Audio, std::string> sources;  // sox's files, by the audio made from them
    auto source = [&](Audio audio) -> const std::string& {
        const Audio made = audio == Audio::largeDamaged ? Audio::largeDamaged : Audio::tone;
        if (!sources.contains(made)) sources[made] = soxFlac(folder_.path(), made);
        return sources[made];
    };
    for (const auto& track : tracks) {
        std::vector<std::string> tags = {"ARTIST=" + track.artist, "ALBUM=" + track.album,
                                         "TRACKNUMBER=" + std::to_string(track.number)};
        if (!track.title.empty()) tags.push_back("TITLE=" + track.title);
        const auto path = folder_.path() / "music" / track.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << taggedFlac(source(track.audio), tags, track.audio != Audio::tone);
    }
}

void PrivateMPD::writePlaylist(const std::string& name, const std::vector<std::string>& uris) const {
    std::ofstream file(folder_.path() / "playlists" / (name + ".m3u"));
    for (const auto& uri : uris) file << uri << "\n";
    if (!file) throw std::runtime_error("cannot write the playlist " + name);
}

void PrivateMPD::removePlaylist(const std::string& name) const {
    std::filesystem::remove(folder_.path() / "playlists" / (name + ".m3u"));
}

void PrivateMPD::removeTrack(const std::string& path) const {
    removeTrackFile(path);
    updateDatabase();
}

void PrivateMPD::removeTrackFile(const std::string& path) const {
    if (!std::filesystem::remove(folder_.path() / "music" / path)) throw std::runtime_error("no track " + path);
}

std::string PrivateMPD::trackPath(const std::string& path) const { return (folder_.path() / "music" / path).string(); }

// Starts an update and waits, idle, until no update runs: MPD keeps the idle
// events of a connection until its next idle, so none is missed between the
// status and the idle.
void PrivateMPD::updateDatabase() const {
    MPDConnection connection = connect();
    mpd_connection* c = connection.get();
    connection.check(mpd_run_update(c, nullptr) != 0);
    while (mpd_status_get_update_id(MPDStatus(connection).get()) != 0)
        connection.check(mpd_run_idle_mask(c, MPD_IDLE_UPDATE) != 0);
}

}  // namespace brimlet::testing
