#pragma once

namespace brimlet {

// The player's shuffle setting; `other` is a mode the player reports that has
// no name here.
enum class ShuffleMode { off, songs, other };

}  // namespace brimlet
