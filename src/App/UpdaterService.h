#pragma once

#include "App/Updater.h"
#include "Views/Models/UpdateCheckActions.h"

namespace brimlet {

// Owns the application's one updater, made on first use (the options panel
// is its first user) with the release feed fixed at build time.
class UpdaterService {
public:
    static UpdaterService& shared();

    Updater& updater() { return updater_; }

    // What the "Check for Updates" row needs of `updater`.
    static UpdateCheckActions checkActions(Updater& updater);

private:
    UpdaterService();

    Updater updater_;
};

}  // namespace brimlet
