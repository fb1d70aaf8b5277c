#pragma once

#include <string>

#include "Platform/JSON/JSONValue.h"
#include "Platform/Music/Album.h"
#include "Platform/Music/MusicQueueEntry.h"
#include "Platform/Music/PlaybackStatus.h"
#include "Platform/Music/RepeatMode.h"
#include "Platform/Music/ShuffleMode.h"
#include "Platform/Music/Song.h"

namespace brimlet {

// The JSON shapes and names the music tools answer with.
class MusicKitDictionaries {
public:
    // id, title, artist, track_count, artwork_url, release_date, genre.
    static JSONObject albumDictionary(const Album& album);
    // id, title, artist, album, duration, artwork_url.
    static JSONObject songDictionary(const Song& song);
    // A playlist's track: like a song, with "0" for an unknown duration.
    static JSONObject trackDictionary(const Song& track);
    // One queue entry at its position, with or without its details.
    static JSONObject queueEntryDictionary(const MusicQueueEntry& entry, std::int64_t position, bool withDetails);

    static std::string statusName(PlaybackStatus status);
    static std::string shuffleName(ShuffleMode mode);
    static std::string repeatName(RepeatMode mode);

    // A day as "2019-05-17 00:00:00 +0000".
    static std::string dateText(std::chrono::sys_days day);
    // A 32-bit value as the double its shortest decimal text reads as, so
    // 0.755f is written 0.755 and not 0.75499999523.
    static double floatValue(float value);
};

}  // namespace brimlet
