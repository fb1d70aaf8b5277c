#pragma once

#include <functional>
#include <string>

namespace brimlet {

// Replaces a file's contents all at once: the bytes go to a temporary file in
// the same folder, are flushed to disk and then renamed over the target, so a
// reader sees the old file or the new one, never a half-written one. Missing
// parent folders are created. Throws std::runtime_error on failure; the
// target is left untouched then. `beforeReplace`, when given, runs once the
// new bytes are on disk, just before the rename: whatever it throws ends the
// write with the target untouched and the temporary file removed.
class AtomicFileWriter {
public:
    static void write(const std::string& path, const std::string& contents, unsigned mode = 0644,
                      const std::function<void()>& beforeReplace = {});
};

}  // namespace brimlet
