#include "Platform/Database/AppDatabasePaths.h"

#include <cstdlib>

#include "Platform/Foundation/XDGPaths.h"

namespace brimlet {
namespace {

std::string folder(const char* variable, const std::string& underHome) {
    const char* configured = std::getenv(variable);
    if (configured != nullptr && *configured != '\0') return configured;
    return XDGPaths::home() + underHome;
}

}  // namespace

std::string AppDatabasePaths::messagesDatabase() {
    return folder("BRIMLET_MESSAGES_DIR", "/Library/Messages") + "/chat.db";
}

std::string AppDatabasePaths::notesDatabase() {
    return folder("BRIMLET_NOTES_DIR", "/Library/Group Containers/group.com.apple.notes") + "/NoteStore.sqlite";
}

}  // namespace brimlet
