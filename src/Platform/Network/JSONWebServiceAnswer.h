#pragma once

#include <nlohmann/json.hpp>

#include "Platform/Network/JSONWebService.h"

namespace brimlet {

// One answer of a JSON web service: its HTTP status and its parsed body.
struct JSONWebService::Answer {
    long status = 0;
    nlohmann::json body;  // discarded (is_discarded()) when the body is not JSON
};

}  // namespace brimlet
