#pragma once

#include <string>

namespace brimlet {

// Replaces a file's contents all at once: the bytes go to a temporary file in
// the same folder, are flushed to disk and then renamed over the target, so a
// reader sees the old file or the new one, never a half-written one. Missing
// parent folders are created. Throws std::runtime_error on failure; the
// target is left untouched then.
class AtomicFileWriter {
public:
    static void write(const std::string& path, const std::string& contents, unsigned mode = 0644);
};

}  // namespace brimlet
