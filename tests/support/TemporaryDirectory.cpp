/*
 * Creates a uniquely named folder under the system temporary path with mkdtemp and deletes it
 * recursively on destruction.
 */
#include "support/TemporaryDirectory.h"

#include <cstdlib>
#include <vector>

namespace brimlet::testing {

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimlet-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = buffer.data();
}

TemporaryDirectory::~TemporaryDirectory() {
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace brimlet::testing
