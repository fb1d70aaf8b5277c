#pragma once

namespace brimlet {

// What the music player is doing. `other` stands for any state the player
// reports that has no name here.
enum class PlaybackStatus { stopped, playing, paused, interrupted, seekingForward, seekingBackward, other };

}  // namespace brimlet
