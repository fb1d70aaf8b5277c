#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace brimlet {

// Reads a text the way Brimlet must before it edits a file another program
// owns: one strict JSON value (no comments, no trailing commas, UTF-8
// strings) in which no object names a member twice. A reader that takes such
// a name twice keeps only one of the two, so an edit would drop the other
// without a word; such a text is refused instead. The reading keeps no tree
// and never recurses, whatever the nesting.
class StrictJSONCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    // None when `text` is such a value; otherwise why not, as a phrase that
    // follows "the file ", for instance "is not plain JSON (line 3, column 5)".
    static std::optional<std::string> problemIn(const std::string& text);

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override;
    bool key(string_t& name) override;
    bool end_object() override;
    bool start_array(std::size_t) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override;

private:
    explicit StrictJSONCheck(const std::string& text) : text_(text) {}

    const std::string& text_;
    // One entry per open object or array, innermost last: the names an
    // object has taken so far (an array takes none).
    std::vector<std::set<std::string>> openNames_;
    std::optional<std::string> problem_;
};

}  // namespace brimlet
