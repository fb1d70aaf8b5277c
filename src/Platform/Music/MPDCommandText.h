#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Text that goes into an MPD command as an argument (a name to search for, a
// song's URI, a playlist's name). MPD's protocol is one command per line, and
// libmpdclient quotes an argument by escaping only its quotes and
// backslashes: a line feed or carriage return inside it would end the command
// there and start another, and a NUL would cut it short. Such text is never
// sent. MPD itself holds no name with one of them (it turns them into spaces
// in tags and indexes no file named with one), so nothing is lost.
class MPDCommandText {
public:
    // Whether the text can go into a command as it is.
    static bool sendable(std::string_view text);
    // The text for a command; raises MusicPlayerError when it is not sendable.
    static const char* checked(const std::string& text);
};

}  // namespace brimlet
