#pragma once

namespace brimlet {

// The player's repeat setting: nothing, the whole queue, or the current song;
// `other` is a mode the player reports that has no name here.
enum class RepeatMode { none, all, one, other };

}  // namespace brimlet
