/*
 * Hands a body lookup to the one group member that a ToolGroupKind names, so a caller holding only
 * the kind and the tool name reaches that group's body.
 */
#include "Services/ToolGroupValues.h"

namespace brimlet {

ToolBody ToolGroupValues::bodyFor(ToolGroupKind kind, std::string_view toolName) const {
    switch (kind) {
    case ToolGroupKind::eventKit: return eventKitTools.bodyFor(toolName);
    case ToolGroupKind::musicKit: return musicKitTools.bodyFor(toolName);
    case ToolGroupKind::weatherKit: return weatherKitTools.bodyFor(toolName);
    case ToolGroupKind::notes: return notesTools.bodyFor(toolName);
    case ToolGroupKind::mail: return mailTools.bodyFor(toolName);
    case ToolGroupKind::mapKit: return mapKitTools.bodyFor(toolName);
    case ToolGroupKind::messages: return messagesTools.bodyFor(toolName);
    }
    // Reached only for a value outside the seven enumerators, such as a cast integer; the caller
    // then gets an empty ToolBody.
    return {};
}

}  // namespace brimlet
