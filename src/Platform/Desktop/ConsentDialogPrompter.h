#pragma once

#include <chrono>
#include <optional>

#include <QString>

#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/AuthorizationStatus.h"

class QObject;

namespace brimlet {

class AuthorizationStore;

// The consent dialog behind AuthorizationStore::requestAccess: asks the user
// whether Brimlet may use a kind of data. Requests come from worker threads;
// the dialog is shown on the GUI thread, one at a time, and the caller waits
// at most `answerTimeout` (then, or when the application quits, or without a
// display, the service stays undetermined).
class ConsentDialogPrompter {
public:
    static constexpr std::chrono::seconds answerTimeout{120};

    // Installs the dialog as the store's prompter. `guiContext` lives on the
    // GUI thread for as long as the store may ask.
    static void install(AuthorizationStore& store, QObject* guiContext);

    static QString title(AuthorizationService service);
    static QString message(AuthorizationService service);
    static QString allowButtonText(AuthorizationService service);
    // What "allow" grants: full access, always, or authorized.
    static AuthorizationStatus grantedStatus(AuthorizationService service);

    // True when a dialog can be shown at all (a GUI application on a display).
    static bool canAsk();
};

}  // namespace brimlet
