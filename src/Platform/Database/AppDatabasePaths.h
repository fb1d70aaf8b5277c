#pragma once

#include <string>

namespace brimlet {

// Where the Messages and Notes applications keep their databases: under the
// user's home folder, or in the folder that $BRIMLET_MESSAGES_DIR or
// $BRIMLET_NOTES_DIR names as an absolute path (the file name stays the same).
class AppDatabasePaths {
public:
    // ~/Library/Messages/chat.db
    static std::string messagesDatabase();
    // ~/Library/Group Containers/group.com.apple.notes/NoteStore.sqlite
    static std::string notesDatabase();
};

}  // namespace brimlet
