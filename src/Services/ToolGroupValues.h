#pragma once

#include "Tools/EventKitTools.h"
#include "Tools/MailTools.h"
#include "Tools/MapKitTools.h"
#include "Tools/MessagesTools.h"
#include "Tools/MusicKitTools.h"
#include "Tools/NotesTools.h"
#include "Tools/WeatherKitTools.h"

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
