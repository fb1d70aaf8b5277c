#include "ClientSetup/StrictJSONCheck.h"

#include <algorithm>

namespace brimlet {
namespace {

// "line L, column C" of the byte at `offset`, both counted from 1 (columns in bytes).
std::string lineAndColumnAt(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const auto before = text.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto line = 1 + std::count(text.begin(), before, '\n');
    const std::size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const std::size_t column = offset - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool isBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::optional<std::string> StrictJSONCheck::problemIn(const std::string& text) {
    if (isBlankText(text)) return "is empty";
    StrictJSONCheck check(text);
    const bool read = nlohmann::json::sax_parse(text, &check, nlohmann::json::input_format_t::json, true, false);
    if (read) return std::nullopt;
    return check.problem_.value_or("is not plain JSON");
}

bool StrictJSONCheck::start_object(std::size_t) {
    openNames_.emplace_back();
    return true;
}

bool StrictJSONCheck::key(string_t& name) {
    if (openNames_.back().insert(name).second) return true;
    // Quoted as JSON writes it, so a name holding a line break or a quote reads as one name.
    problem_ = "names " + nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
               " twice in one object";
    return false;
}

bool StrictJSONCheck::end_object() {
    openNames_.pop_back();
    return true;
}

bool StrictJSONCheck::start_array(std::size_t) {
    openNames_.emplace_back();
    return true;
}

bool StrictJSONCheck::end_array() {
    openNames_.pop_back();
    return true;
}

bool StrictJSONCheck::parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    // `position` counts the bytes read, the offending one included.
    problem_ = "is not plain JSON (" + lineAndColumnAt(text_, position == 0 ? 0 : position - 1) + ")";
    return false;
}

}  // namespace brimlet
