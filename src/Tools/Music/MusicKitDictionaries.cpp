/*
 * Turns music library values into the JSON objects and status words the music tools answer with.
 * Unset optional fields become empty strings, and enum values outside the listed cases become
 * "unknown". Dates and 32-bit floats are rendered through fixed formats.
 */
#include "Tools/Music/MusicKitDictionaries.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Foundation/DecimalText.h"

namespace brimlet {

// Only the first genre is kept; an album with no genres gets "". An unset release date also gives
// "".
JSONObject MusicKitDictionaries::albumDictionary(const Album& album) {
    return {{"id", album.id},
            {"title", album.title},
            {"artist", album.artistName},
            {"track_count", album.trackCount},
            {"artwork_url", album.artworkURL.value_or("")},
            {"release_date", album.releaseDate ? dateText(*album.releaseDate) : ""},
            {"genre", album.genreNames.empty() ? "" : album.genreNames.front()}};
}

JSONObject MusicKitDictionaries::songDictionary(const Song& song) {
    // duration is the shortest decimal text of the value, or "" when it is unknown.
    // trackDictionary replaces that "" with "0".
    return {{"id", song.id},
            {"title", song.title},
            {"artist", song.artistName},
            {"album", song.albumTitle.value_or("")},
            {"duration", song.duration ? DecimalText::shortestFraction(*song.duration) : ""},
            {"artwork_url", song.artworkURL.value_or("")}};
}

JSONObject MusicKitDictionaries::trackDictionary(const Song& track) {
    JSONObject dictionary = songDictionary(track);
    if (!track.duration) dictionary["duration"] = "0";
    return dictionary;
}

JSONObject MusicKitDictionaries::queueEntryDictionary(const MusicQueueEntry& entry, std::int64_t position,
                                                      bool withDetails) {
    // queue_position and entry_id are present in both shapes; the remaining keys depend on
    // withDetails.
    JSONObject dictionary{{"queue_position", position}, {"entry_id", entry.id}};
    if (withDetails) {
        dictionary["title"] = entry.title;
        dictionary["artist"] = entry.subtitle.value_or("Unknown Artist");
        // is_playable is true only when the entry has an itemID.
        dictionary["is_playable"] = entry.itemID.has_value();
    } else {
        // Without details, title and artist are placeholders. The position counts from zero, so
        // position 0 is shown as "Track 1".
        dictionary["title"] = "Track " + std::to_string(position + 1);
        dictionary["artist"] = "Queue Item";
    }
    return dictionary;
}

std::string MusicKitDictionaries::statusName(PlaybackStatus status) {
    switch (status) {
    case PlaybackStatus::stopped: return "stopped";
    case PlaybackStatus::playing: return "playing";
    case PlaybackStatus::paused: return "paused";
    case PlaybackStatus::interrupted: return "interrupted";
    case PlaybackStatus::seekingForward: return "seekingForward";
    case PlaybackStatus::seekingBackward: return "seekingBackward";
    // The default case covers values outside the listed cases, so such a value answers "unknown"
    // rather than nothing.
    default: return "unknown";
    }
}

std::string MusicKitDictionaries::shuffleName(ShuffleMode mode) {
    switch (mode) {
    case ShuffleMode::off: return "off";
    case ShuffleMode::songs: return "songs";
    default: return "unknown";
    }
}

std::string MusicKitDictionaries::repeatName(RepeatMode mode) {
    switch (mode) {
    case RepeatMode::none: return "none";
    case RepeatMode::one: return "one";
    case RepeatMode::all: return "all";
    default: return "unknown";
    }
}

std::string MusicKitDictionaries::dateText(std::chrono::sys_days day) {
    std::chrono::year_month_day date(day);
    char buffer[48];
    // The time and zone are always midnight UTC, so 17 May 2019 gives "2019-05-17 00:00:00 +0000".
    // The 48-byte buffer fits even a signed five-digit year.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u 00:00:00 +0000", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buffer;
}

// Passes straight through to DecimalText::widened.
double MusicKitDictionaries::floatValue(float value) { return DecimalText::widened(value); }

}  // namespace brimlet
