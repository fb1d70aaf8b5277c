/*
 * Keeps header fields as an ordered list of name/value pairs and finds them by a linear scan.
 * Every lookup, replacement and removal compares names through namesMatch, so "content-type" and
 * "Content-Type" are the same name, while values are stored and returned exactly as given.
 */
#include "Platform/HTTP/HTTPFields.h"

#include <algorithm>

namespace brimlet {
namespace {

// Only A to Z are folded; any other byte, UTF-8 included, must match exactly.
char lowerASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

HTTPFields::HTTPFields(std::initializer_list<std::pair<std::string, std::string>> fields) : fields_(fields) {}

std::optional<std::string> HTTPFields::first(std::string_view name) const {
    for (const auto& [fieldName, value] : fields_) {
        if (namesMatch(fieldName, name)) return value;
    }
    return std::nullopt;
}

bool HTTPFields::contains(std::string_view name) const { return first(name).has_value(); }

void HTTPFields::set(std::string name, std::string value) {
    // Finds the first field with a matching name; with none, the new field is appended at the end.
    auto match = std::find_if(fields_.begin(), fields_.end(), [&](const auto& field) { return namesMatch(field.first, name); });
    if (match == fields_.end()) {
        add(std::move(name), std::move(value));
        return;
    }
    // The first field of that name takes the new value in its place; later
    // ones go.
    auto later = std::remove_if(std::next(match), fields_.end(), [&](const auto& field) { return namesMatch(field.first, name); });
    // remove_if has moved every later field of that name to the tail, and erase drops them; e.g.
    // A:1, a:2, B:3 after set("A", "9") become A:9, B:3.
    fields_.erase(later, fields_.end());
    *match = {std::move(name), std::move(value)};
}

void HTTPFields::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HTTPFields::remove(std::string_view name) {
    std::erase_if(fields_, [&](const auto& field) { return namesMatch(field.first, name); });
}

bool HTTPFields::namesMatch(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerASCII(x) == lowerASCII(y); });
}

}  // namespace brimlet
