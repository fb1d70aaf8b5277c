#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brimlet::testing {

// Builds a ZIP archive in memory with stored (uncompressed) entries, names
// taken exactly as given, so tests can make archives no zip tool would.
class ZipArchiveBuilder {
public:
    ZipArchiveBuilder& add(std::string name, std::string contents);
    std::string bytes() const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace brimlet::testing
