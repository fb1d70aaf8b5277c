/*
 * Replaces ⟨name⟩ insertion points in a script text by scanning left to right, copying the text
 * between points unchanged and appending each value in its point's place.
 */
#include "Tools/Common/ScriptTemplate.h"

namespace brimlet {

namespace {
constexpr std::string_view kOpen = "⟨";
constexpr std::string_view kClose = "⟩";
}  // namespace

std::string ScriptTemplate::fill(std::string_view text, const std::map<std::string, std::string, std::less<>>& values) {
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        const auto open = text.find(kOpen, position);
        if (open == std::string_view::npos) break;
        // An open marker with no close marker after it ends the scan, and the rest is copied as it
        // stands. In "⟨a⟨b⟩", the name read is "a⟨b".
        const auto close = text.find(kClose, open + kOpen.size());
        if (close == std::string_view::npos) break;
        result.append(text.substr(position, open - position));
        const auto name = text.substr(open + kOpen.size(), close - open - kOpen.size());
        const auto value = values.find(name);
        if (value != values.end()) result.append(value->second);
        else result.append(text.substr(open, close + kClose.size() - open));
        // Scanning resumes after the close marker in the template, never inside the appended
        // value.
        position = close + kClose.size();
    }
    result.append(text.substr(std::min(position, text.size())));
    return result;
}

}  // namespace brimlet
