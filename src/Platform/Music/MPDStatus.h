#pragma once

#include <memory>

struct mpd_status;

namespace brimlet {

class MPDConnection;

// The player's status as MPD reports it at one moment, freed when the object
// goes.
class MPDStatus {
public:
    // Asks the server; raises the connection's error (MusicPlayerError).
    explicit MPDStatus(const MPDConnection& connection);

    const mpd_status* get() const { return status_.get(); }

private:
    struct Deleter {
        void operator()(mpd_status* status) const;
    };
    std::unique_ptr<mpd_status, Deleter> status_;
};

}  // namespace brimlet
