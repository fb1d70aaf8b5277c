/*
 * Keeps MPD command arguments from holding a line feed, carriage return or NUL. checked raises
 * MPD's argument error code, so a rejected text is reported like a command MPD refused.
 */
#include "Platform/Music/MPDCommandText.h"

#include <mpd/client.h>

#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {

bool MPDCommandText::sendable(std::string_view text) {
    // The explicit length 3 puts the NUL in the set; a plain literal would end before it.
    return text.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

const char* MPDCommandText::checked(const std::string& text) {
    if (!sendable(text))
        throw MusicPlayerError(MPD_SERVER_ERROR_ARG,
                               "A name holding a line break, carriage return or NUL cannot be sent to the music player");
    return text.c_str();
}

}  // namespace brimlet
