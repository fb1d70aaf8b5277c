#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/AuthorizationStatus.h"

namespace brimlet {

// The record of what the user allowed Brimlet to reach: a JSON object in
// $XDG_CONFIG_HOME/app.zub.brimlet/permissions.json mapping each service key to
// its status word; an absent or unreadable entry means notDetermined. The file
// is read afresh, once, at every query, so a change made by hand shows at once.
class AuthorizationStore {
public:
    // Asks the user about one service and answers the granted status, or
    // nullopt when nobody could be asked (no display, time-out, dismissed).
    using ConsentPrompter = std::function<std::optional<AuthorizationStatus>(AuthorizationService)>;

    explicit AuthorizationStore(std::string path);
    static AuthorizationStore& shared();

    const std::string& path() const { return path_; }

    AuthorizationStatus status(AuthorizationService service) const;
    // Every service's status from one reading of the file.
    std::map<AuthorizationService, AuthorizationStatus> statuses() const;
    void setStatus(AuthorizationService service, AuthorizationStatus status);

    // While the service is undetermined, asks through the prompter (when one is
    // installed) and records the answer; answers the status in force afterwards.
    AuthorizationStatus requestAccess(AuthorizationService service);

    // Installed by the application when it can show a dialog.
    void setConsentPrompter(ConsentPrompter prompter);

private:
    std::string path_;
    mutable std::mutex mutex_;
    ConsentPrompter prompter_;
};

}  // namespace brimlet
