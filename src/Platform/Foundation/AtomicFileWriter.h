#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brimlet {

// Replaces a file's contents all at once: the bytes go to a temporary file in
// the same folder ("<name>.tmp-" and six letters or digits, locked while the
// write lasts), are flushed to disk and then renamed over the target, so a
// reader sees the old file or the new one, never a half-written one. Missing
// parent folders are created. Throws std::runtime_error on failure; the
// target is left untouched then. `beforeReplace`, when given, runs once the
// new bytes are on disk, just before the rename: whatever it throws ends the
// write with the target untouched and the temporary file removed.
// Each write first removes the target's temporary files that writes killed
// part-way left behind; those of writes still under way stay.
class AtomicFileWriter {
public:
    static void write(const std::string& path, const std::string& contents, unsigned mode = 0644,
                      const std::function<void()>& beforeReplace = {});

    // The file a write to `path` should replace so that a symbolic link stays
    // a link: `path` itself, or the file the link leads to (through every
    // link on the way). nullopt for a link to nothing or a loop of links.
    static std::optional<std::string> writeTarget(const std::string& path);
};

}  // namespace brimlet
