/*
 * Keeps the permission flags and the alert state, and runs each access request on the shared
 * background worker while counting the requests still out. Each worker posts its result back to
 * the GUI thread, where the service decides which completion handler gets it. That handler reads
 * the flags again or updates them, and may raise an alert. An alert raised while other requests
 * are out is held, merged with later refusals and emitted once the count returns to zero.
 */
#include "Views/Models/AuthorizationModel.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QPointer>

#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/Privacy/PermissionChecks.h"

namespace brimlet {

AuthorizationModel::AuthorizationModel(AuthorizationStore& store, std::string privacyDatabasePath, QObject* parent)
    : QObject(parent), store_(store), privacyDatabasePath_(std::move(privacyDatabasePath)) {}

void AuthorizationModel::checkAuthorizations() {
    flags_ = PermissionChecks::read(store_, privacyDatabasePath_);
    emit changed();
}

void AuthorizationModel::requestAuthorizations() {
    requestInBackground(AuthorizationService::reminders);
    requestInBackground(AuthorizationService::calendars);
    requestInBackground(AuthorizationService::mediaLibrary);
    // Location is asked when a tool first needs it; only a refusal is taken
    // back from here.
    if (PermissionChecks::isRefusal(AuthorizationService::location, store_.status(AuthorizationService::location)))
        requestInBackground(AuthorizationService::location);
    setShowAuthorization(true);
}

void AuthorizationModel::requestAccess(AuthorizationService service) { requestInBackground(service); }

void AuthorizationModel::requestInBackground(AuthorizationService service) {
    QPointer<AuthorizationModel> self(this);
    AuthorizationStore* store = &store_;
    // The count rises on the GUI thread before the work starts and falls only in requestEnded() on
    // the GUI thread, so it matches the replies still pending.
    ++requestsOut_;
    BackgroundWork::shared().start([self, store, service](const std::atomic<bool>&) {
        // The user's own click: a refusal is asked about again.
        AuthorizationStore::RequestOutcome outcome{AuthorizationStatus::notDetermined};
        std::optional<std::string> error;
        try {
            outcome = store->request(service, AuthorizationStore::Asker::user);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        bool granted = PermissionChecks::countsAsGranted(service, outcome.status);
        // A question nobody answered (no answer in time, declined this time,
        // even over an earlier refusal), or one that could not be put while
        // undetermined (no display): there is nothing to report.
        bool answered = error || (!outcome.unanswered && outcome.status != AuthorizationStatus::notDetermined);
        // The reply is queued to the application object, so handlers and signals run on the GUI
        // thread. The QPointer is checked there, which drops replies that arrive after the model
        // is gone, without calling requestEnded().
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, service, granted, answered, error] {
                if (!self) return;
                // An unanswered request only reads the states again and raises no alert, but it
                // still ends its request below.
                if (!answered) self->checkAuthorizations();
                else if (service == AuthorizationService::mediaLibrary) self->musicRequestCompleted(granted);
                else if (service == AuthorizationService::location) self->locationRequestCompleted(granted, error);
                else self->eventKitRequestCompleted(service, granted, error);
                self->requestEnded();
            },
            Qt::QueuedConnection);
    });
}

void AuthorizationModel::requestEnded() {
    // Only the last request out releases a held alert. With three requests out and one refusal,
    // the first two ends return early and the third clears the hold and emits alertRequested once.
    if (--requestsOut_ > 0 || !alertHeld_) return;
    alertHeld_ = false;
    heldRefusals_.clear();
    // If the alert was dismissed while it was held, nothing is emitted.
    if (showAlert_) emit alertRequested();
}

void AuthorizationModel::eventKitRequestCompleted(AuthorizationService service, bool granted,
                                                  std::optional<std::string> error) {
    checkAuthorizations();
    if (granted) return;
    if (error) raiseAlert(*error);
    else raiseAlert(service == AuthorizationService::reminders ? "Failed to get reminder access"
                                                               : "Failed to get calendar access");
}

void AuthorizationModel::musicRequestCompleted(bool granted) {
    // The music flags come from the answer itself rather than from a fresh read. "Refused" means
    // not granted and the store reports a refusal status.
    flags_.musicAuthorized = granted;
    flags_.musicRefused =
        !granted && PermissionChecks::isRefusal(AuthorizationService::mediaLibrary,
                                                store_.status(AuthorizationService::mediaLibrary));
    emit changed();
    if (!granted) raiseAlert("Music access was not granted. Some music features may not work.");
}

void AuthorizationModel::locationRequestCompleted(bool granted, std::optional<std::string> error) {
    checkAuthorizations();
    if (granted) return;
    raiseAlert(error ? *error : "Failed to get location access");
}

void AuthorizationModel::raiseAlert(std::string message) {
    // Alone, a refusal is the whole message; while requests are out, the
    // held alert gathers each refusal of them once.
    if (!alertHeld_) heldRefusals_.clear();
    if (std::find(heldRefusals_.begin(), heldRefusals_.end(), message) == heldRefusals_.end())
        heldRefusals_.push_back(std::move(message));
    alertMessage_.clear();
    // Joins the held refusals one per line, so two refusals give a two-line message.
    for (const auto& refusal : heldRefusals_) alertMessage_ += (alertMessage_.empty() ? "" : "\n") + refusal;
    showAlert_ = true;
    emit changed();
    // While requests remain out, the alert waits for requestEnded() to emit it.
    if (requestsOut_ > 0) alertHeld_ = true;
    else emit alertRequested();
}

void AuthorizationModel::setShowAuthorization(bool show) {
    // Setting the current value again emits nothing.
    if (show == showAuthorization_) return;
    showAuthorization_ = show;
    emit changed();
}

void AuthorizationModel::dismissAlert() {
    // Dismissing leaves any held refusals in place, but a later requestEnded() emits nothing while
    // showAlert_ is false.
    showAlert_ = false;
    emit changed();
}

}  // namespace brimlet
