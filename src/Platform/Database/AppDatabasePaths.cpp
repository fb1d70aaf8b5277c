/*
 * Joins the fixed database file names to the folders EnvironmentSettings reports for Messages and
 * Notes.
 */
#include "Platform/Database/AppDatabasePaths.h"

#include "Platform/Foundation/EnvironmentSettings.h"

namespace brimlet {

std::string AppDatabasePaths::messagesDatabase() { return EnvironmentSettings::messagesFolder() + "/chat.db"; }

std::string AppDatabasePaths::notesDatabase() { return EnvironmentSettings::notesFolder() + "/NoteStore.sqlite"; }

}  // namespace brimlet
