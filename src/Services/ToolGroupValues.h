#pragma once

#include "Tools/Calendar/EventKitTools.h"
#include "Tools/Mail/MailTools.h"
#include "Tools/Maps/MapKitTools.h"
#include "Tools/Messages/MessagesTools.h"
#include "Tools/Music/MusicKitTools.h"
#include "Tools/Notes/NotesTools.h"
#include "Tools/Weather/WeatherKitTools.h"

namespace brimlet {

// The seven tool-group values the service manager keeps; a tool call takes a
// copy of the one its body belongs to (the copies share the groups' platform
// handles). ToolCatalog says which of them serves which tools.
struct ToolGroupValues {
    EventKitTools eventKitTools;
    MusicKitTools musicKitTools;
    WeatherKitTools weatherKitTools;
    NotesTools notesTools;
    MailTools mailTools;
    MapKitTools mapKitTools;
    MessagesTools messagesTools;
};

}  // namespace brimlet
