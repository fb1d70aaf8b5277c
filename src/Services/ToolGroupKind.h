#pragma once

namespace brimlet {

// Which of the seven tool groups holds a tool's body.
enum class ToolGroupKind { eventKit, musicKit, weatherKit, notes, mail, mapKit, messages };

}  // namespace brimlet
