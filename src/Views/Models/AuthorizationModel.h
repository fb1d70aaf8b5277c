#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/PermissionFlags.h"

namespace brimlet {

class AuthorizationStore;

// The permissions overview's state: the five flags (read afresh at every
// check, never kept between launches), the popover flag and the failure
// alert. Requests run on worker threads (the consent dialog may wait for the
// user) and report back on the GUI thread.
class AuthorizationModel : public QObject {
    Q_OBJECT

public:
    AuthorizationModel(AuthorizationStore& store, std::string privacyDatabasePath, QObject* parent = nullptr);

    const PermissionFlags& flags() const { return flags_; }
    bool showAuthorization() const { return showAuthorization_; }
    bool showAlert() const { return showAlert_; }
    const std::string& alertMessage() const { return alertMessage_; }

    void checkAuthorizations();
    // Sends the reminders, calendars and music requests (and the location
    // request after a refusal of location) without waiting and opens the
    // popover at once. Each asks again after a refusal (the user asked); one
    // that nobody answered reads the states again and alerts nothing.
    void requestAuthorizations();
    // The user's request for one service alone (a refused row's "Request").
    void requestAccess(AuthorizationService service);
    void setShowAuthorization(bool show);
    void toggleShowAuthorization() { setShowAuthorization(!showAuthorization_); }
    void dismissAlert();

    // The answers of the requests, as they arrive on the GUI thread. While
    // requests are still out (a consent card may be on screen), a failure's
    // alert waits for the last of them, so that it never covers a question,
    // and then names every refusal that came in meanwhile, one per line.
    void eventKitRequestCompleted(AuthorizationService service, bool granted, std::optional<std::string> error);
    void musicRequestCompleted(bool granted);
    void locationRequestCompleted(bool granted, std::optional<std::string> error);

signals:
    void changed();
    void alertRequested();

private:
    void requestInBackground(AuthorizationService service);
    void raiseAlert(std::string message);
    void requestEnded();

    AuthorizationStore& store_;
    std::string privacyDatabasePath_;
    PermissionFlags flags_;
    bool showAuthorization_ = false;
    bool showAlert_ = false;
    std::string alertMessage_;
    // The refusals the held alert will name, in the order they came.
    std::vector<std::string> heldRefusals_;
    int requestsOut_ = 0;
    bool alertHeld_ = false;
};

}  // namespace brimlet
