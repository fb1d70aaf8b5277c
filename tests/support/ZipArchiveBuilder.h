#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brimlet::testing {

// Builds a ZIP archive in memory with stored (uncompressed) or deflated
// entries, names taken exactly as given, so tests can make archives no zip
// tool would.
class ZipArchiveBuilder {
public:
    enum class Method { stored, deflated };

    ZipArchiveBuilder& add(std::string name, std::string contents, Method method = Method::stored);
    std::string bytes() const;

private:
    struct Entry {
        std::string name;
        std::string contents;
        Method method;
    };
    std::vector<Entry> entries_;
};

}  // namespace brimlet::testing
