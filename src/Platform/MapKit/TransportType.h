#pragma once

namespace brimlet {

// How a route is travelled.
enum class TransportType { automobile, walking, transit };

}  // namespace brimlet
