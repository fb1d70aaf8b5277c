#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimlet {

// Header fields in their order of arrival; names match in any letter case.
class HTTPFields {
public:
    HTTPFields() = default;
    HTTPFields(std::initializer_list<std::pair<std::string, std::string>> fields);

    // The first value under `name`.
    std::optional<std::string> first(std::string_view name) const;
    bool contains(std::string_view name) const;
    // Replaces every field of that name with one field.
    void set(std::string name, std::string value);
    void add(std::string name, std::string value);
    void remove(std::string_view name);

    const std::vector<std::pair<std::string, std::string>>& all() const { return fields_; }

    static bool namesMatch(std::string_view a, std::string_view b);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace brimlet
