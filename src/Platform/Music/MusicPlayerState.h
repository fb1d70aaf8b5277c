#pragma once

#include <optional>

#include "Platform/Music/PlaybackStatus.h"
#include "Platform/Music/RepeatMode.h"
#include "Platform/Music/ShuffleMode.h"

namespace brimlet {

// One reading of the player: status, rate (1 while playing), the two modes
// when the player reports them, and the position in the current song.
struct MusicPlayerState {
    PlaybackStatus playbackStatus = PlaybackStatus::stopped;
    float playbackRate = 0;
    std::optional<ShuffleMode> shuffleMode;
    std::optional<RepeatMode> repeatMode;
    double playbackTime = 0;  // seconds
};

}  // namespace brimlet
