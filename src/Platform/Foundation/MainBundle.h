#pragma once

#include <optional>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// The application's information dictionary, fixed when the program is built
// ("CFBundleName", "CFBundleShortVersionString", "CFBundleVersion").
class MainBundle {
public:
    static const std::optional<JSONObject>& infoDictionary();
};

}  // namespace brimlet
