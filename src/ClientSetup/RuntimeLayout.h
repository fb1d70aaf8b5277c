#pragma once

#include <string>

namespace brimlet {

// Where the bridge runtime lives: a hidden folder of the home folder holding
// the downloaded archive, the unpacked folder and the executable. Every path
// is plain text appended to the home folder.
struct RuntimeLayout {
    std::string folder;          // home + "/.brimlet"
    std::string archive;         // folder + "/bin.zip"
    std::string unpackedFolder;  // folder + "/bin"
    std::string executable;      // folder + "/bin/bun"
    // folder + "/bin.unpacking-": with six letters or digits, the folder an
    // installation unpacks the archive into before moving its content into place.
    std::string unpackingPrefix;

    static RuntimeLayout forHome(const std::string& home);
    // For the current user's home folder.
    static RuntimeLayout current();

    // Any file-system entry at the executable's path counts as installed (the
    // installer puts the executable there only once it is whole).
    bool isInstalled() const;
};

}  // namespace brimlet
