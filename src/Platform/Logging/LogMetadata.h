#pragma once

#include <map>
#include <string>

namespace brimlet {

// Structured metadata of a log record: key to the value's text form.
using LogMetadata = std::map<std::string, std::string>;

}  // namespace brimlet
