#pragma once

#include <string_view>

#include "Services/ToolGroupKind.h"
#include "Tools/EventKitTools.h"
#include "Tools/MailTools.h"
#include "Tools/MapKitTools.h"
#include "Tools/MessagesTools.h"
#include "Tools/MusicKitTools.h"
#include "Tools/NotesTools.h"
#include "Tools/WeatherKitTools.h"

namespace brimlet {

// The seven tool-group values the service manager keeps; a tool call takes a
// copy of them (the copies share the groups' platform handles).
struct ToolGroupValues {
    EventKitTools eventKitTools;
    MusicKitTools musicKitTools;
    WeatherKitTools weatherKitTools;
    NotesTools notesTools;
    MailTools mailTools;
    MapKitTools mapKitTools;
    MessagesTools messagesTools;

    // The body of `toolName` in the group `kind`; empty when that group has none.
    ToolBody bodyFor(ToolGroupKind kind, std::string_view toolName) const;
};

}  // namespace brimlet
