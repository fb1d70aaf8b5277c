#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/MCP/Tool.h"
#include "Tools/Common/ToolBody.h"

namespace brimlet {

class AuthorizationStore;
class MusicService;
class OutputVolume;

// The music tool group: eighteen tools over the music player, the user's
// music library, the store catalog and the system output volume. A plain
// value holding the services it acts on; copies share them. Every body but
// the two volume bodies first asks for access to the media library. Bodies
// answer every failure they expect as a text with the error flag set; a
// failure to reach the player where no answer text is foreseen is raised to
// the dispatcher. Nothing is kept between calls.
class MusicKitTools {
public:
    // The player and library of MPD, the default sink of the sound server and
    // the shared permission record.
    MusicKitTools();
    MusicKitTools(std::shared_ptr<MusicService> music, std::shared_ptr<OutputVolume> outputVolume,
                  AuthorizationStore& authorization);

    static const std::vector<Tool>& allTools();
    // The body of one of the group's tools, bound to this value; empty for a
    // name that is not the group's.
    ToolBody bodyFor(std::string_view toolName) const;

    ToolResult executePlay() const;
    ToolResult executePause() const;
    ToolResult executeNextTrack() const;
    ToolResult executePreviousTrack() const;
    ToolResult executePlaySong(const ToolArguments& arguments) const;
    ToolResult executeGetCurrentlyPlaying() const;
    ToolResult executeGetVolume() const;
    ToolResult executeSetVolume(const ToolArguments& arguments) const;
    ToolResult executeGetCurrentShuffle() const;
    ToolResult executeToggleShuffle() const;
    ToolResult executeGetCurrentRepeat() const;
    ToolResult executeToggleRepeat() const;
    ToolResult executeGetLibraryAlbums(const ToolArguments& arguments) const;
    ToolResult executeGetLibraryTracks(const ToolArguments& arguments) const;
    ToolResult executeGetPlaylists(const ToolArguments& arguments) const;
    ToolResult executeStartPlaylist(const ToolArguments& arguments) const;
    ToolResult executePlayAlbum(const ToolArguments& arguments) const;
    ToolResult executeGetCurrentQueue(const ToolArguments& arguments) const;

private:
    bool checkMusicAuthorization() const;
    ToolResult skip(int direction) const;
    std::optional<ToolResult> playFromQueue(const std::string& song, const std::optional<std::string>& artist) const;

    std::shared_ptr<MusicService> music_;
    std::shared_ptr<OutputVolume> outputVolume_;
    AuthorizationStore* authorization_;
};

}  // namespace brimlet
