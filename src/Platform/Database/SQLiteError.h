#pragma once

#include <stdexcept>
#include <string>

namespace brimlet {

// A failure of the SQLite layer: what went wrong (opening a file or preparing a
// statement) and the library's own message for it.
class SQLiteError : public std::runtime_error {
public:
    enum class Kind { open, prepare };

    SQLiteError(Kind kind, std::string libraryMessage);

    Kind kind() const { return kind_; }
    // The library's message, e.g. "unable to open database file".
    const std::string& libraryMessage() const { return libraryMessage_; }

private:
    Kind kind_;
    std::string libraryMessage_;
};

}  // namespace brimlet
