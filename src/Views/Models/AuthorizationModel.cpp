#include "Views/Models/AuthorizationModel.h"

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
    setShowAuthorization(true);
}

void AuthorizationModel::requestInBackground(AuthorizationService service) {
    QPointer<AuthorizationModel> self(this);
    AuthorizationStore* store = &store_;
    ++requestsOut_;
    BackgroundWork::shared().start([self, store, service](const std::atomic<bool>&) {
        // The user's own click: a refusal is asked about again.
        AuthorizationStatus status = AuthorizationStatus::notDetermined;
        std::optional<std::string> error;
        try {
            status = store->requestAccess(service, AuthorizationStore::Asker::user);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        bool granted = PermissionChecks::countsAsGranted(service, status);
        // Still undetermined: nobody answered (no display, no answer in time,
        // declined this time), and there is nothing to report.
        bool answered = error || status != AuthorizationStatus::notDetermined;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, service, granted, answered, error] {
                if (!self) return;
                if (!answered) self->checkAuthorizations();
                else if (service == AuthorizationService::mediaLibrary) self->musicRequestCompleted(granted);
                else self->eventKitRequestCompleted(service, granted, error);
                self->requestEnded();
            },
            Qt::QueuedConnection);
    });
}

void AuthorizationModel::requestEnded() {
    if (--requestsOut_ > 0 || !alertHeld_) return;
    alertHeld_ = false;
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
    flags_.musicAuthorized = granted;
    emit changed();
    if (!granted) raiseAlert("Music access was not granted. Some music features may not work.");
}

void AuthorizationModel::raiseAlert(std::string message) {
    alertMessage_ = std::move(message);
    showAlert_ = true;
    emit changed();
    if (requestsOut_ > 0) alertHeld_ = true;
    else emit alertRequested();
}

void AuthorizationModel::setShowAuthorization(bool show) {
    if (show == showAuthorization_) return;
    showAuthorization_ = show;
    emit changed();
}

void AuthorizationModel::dismissAlert() {
    showAlert_ = false;
    emit changed();
}

}  // namespace brimlet
