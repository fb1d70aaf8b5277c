#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// The one writer for tool answers and configuration files: keys sorted at
// every level, integers as integers, doubles in their shortest round-trip form,
// texts that are not UTF-8 with each ill-formed sequence as U+FFFD.
// Throws JSONWriteError for non-finite numbers and nesting too deep to write.
class JSONWriter {
public:
    struct Options {
        bool prettyPrinted = true;
        bool escapeSlashes = true;  // "/" written as "\/" unless turned off
    };

    static std::string write(const nlohmann::json& value, Options options);
    static std::string write(const nlohmann::json& value);
    static std::string write(const JSONValue& value, Options options);
};

}  // namespace brimlet
