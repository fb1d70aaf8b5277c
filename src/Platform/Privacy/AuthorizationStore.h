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
// A change reads it again and writes it back (atomically, through a symbolic
// link to its target) with only that entry changed; a file that cannot be
// read as a JSON object is never overwritten.
class AuthorizationStore {
public:
    // Who asks for access. A tool asks only while the service is not
    // determined and never asks again after a refusal; the user's own click
    // (Grant, Request) asks again after one, since this record is the only
    // place where a refusal can be taken back. A restriction is never asked
    // about: it is not the user's answer.
    enum class Asker { tool, user };

    // Asks the user about one service for `Asker` and answers the status
    // chosen (allow or don't allow), or nullopt when there is nothing to
    // record: the user declined this time, or nobody could be asked or
    // answered in time.
    using ConsentPrompter = std::function<std::optional<AuthorizationStatus>(AuthorizationService, Asker)>;

    explicit AuthorizationStore(std::string path);
    static AuthorizationStore& shared();

    const std::string& path() const { return path_; }

    AuthorizationStatus status(AuthorizationService service) const;
    // Every service's status from one reading of the file.
    std::map<AuthorizationService, AuthorizationStatus> statuses() const;
    void setStatus(AuthorizationService service, AuthorizationStatus status);

    // What a request came to: the status in force afterwards, and whether a
    // question was put that nobody answered (declined this time, not answered
    // in time, nobody there to ask), which leaves the record as it was.
    struct RequestOutcome {
        AuthorizationStatus status;
        bool unanswered = false;
    };

    // When `asker` may ask (see Asker), asks through the prompter (when one is
    // installed) and records the answer; answers the status in force afterwards.
    AuthorizationStatus requestAccess(AuthorizationService service, Asker asker = Asker::tool);
    RequestOutcome request(AuthorizationService service, Asker asker);

    // Installed by the application when it can show a dialog.
    void setConsentPrompter(ConsentPrompter prompter);

    // While released (the service stops), tool requests waiting for the
    // user's answer end unanswered, and those that come get none at once; the
    // questions stay, and an answer given later is recorded. The user's own
    // requests wait on. `ToolWaitRelease` is installed with the prompter.
    using ToolWaitRelease = std::function<void(bool released)>;
    void setToolWaitRelease(ToolWaitRelease release);
    void releaseToolWaits(bool released);

private:
    std::string path_;
    mutable std::mutex mutex_;
    ConsentPrompter prompter_;
    ToolWaitRelease toolWaitRelease_;
};

}  // namespace brimlet
