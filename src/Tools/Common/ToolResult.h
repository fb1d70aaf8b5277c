#pragma once

#include <string>

namespace brimlet {

// What a tool body answers: one text and the error flag.
struct ToolResult {
    std::string text;
    bool isError = false;

    static ToolResult success(std::string text) { return {std::move(text), false}; }
    static ToolResult failure(std::string text) { return {std::move(text), true}; }
    bool operator==(const ToolResult&) const = default;
};

}  // namespace brimlet
