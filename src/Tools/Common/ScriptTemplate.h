#pragma once

#include <map>
#include <string>
#include <string_view>

namespace brimlet {

// Fills the insertion points ⟨name⟩ of a script text in one pass: inserted
// values are never scanned again, so a value that looks like an insertion
// point stays as it is. An insertion point without a value is left in place.
class ScriptTemplate {
public:
    static std::string fill(std::string_view text, const std::map<std::string, std::string, std::less<>>& values);
};

}  // namespace brimlet
