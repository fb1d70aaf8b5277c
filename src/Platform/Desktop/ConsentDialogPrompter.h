#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QString>

#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/AuthorizationStatus.h"
#include "Platform/Privacy/AuthorizationStore.h"

class QObject;
class QWidget;

namespace brimlet {

class ConsentQuestionQueue;

// The consent dialog behind AuthorizationStore::requestAccess: asks the user
// whether Brimlet may use a kind of data. Requests come from worker threads;
// the cards are shown on the GUI thread, one at a time, each until the user
// answers it (ConsentQuestionQueue). The caller waits at most `answerTimeout`,
// or the shorter time BRIMLET_CONSENT_TIMEOUT gives (then, or when the
// application quits, or without a display, the service stays undetermined; an
// answer given later is still recorded).
class ConsentDialogPrompter {
public:
    using Answer = std::optional<AuthorizationStatus>;
    using Asker = AuthorizationStore::Asker;
    // Makes and shows the dialog for a service, asked for by `asker`, on the
    // GUI thread; the dialog calls `answer` once: the chosen status, or none
    // when the user declined this time.
    using DialogMaker =
        std::function<QWidget*(AuthorizationService service, Asker asker, std::function<void(Answer)> answer)>;

    static constexpr std::chrono::seconds answerTimeout{120};

    // Installs the dialog as the store's prompter. `guiContext` lives on the
    // GUI thread for as long as the store may ask; the queue of questions is
    // its child.
    static ConsentQuestionQueue* install(AuthorizationStore& store, QObject* guiContext, DialogMaker makeDialog);
    // Makes `queue` (on the GUI thread) the store's way of asking, while
    // `canAskNow` says a card can be shown, and of releasing the tool
    // requests that wait (AuthorizationStore::releaseToolWaits).
    static void attach(AuthorizationStore& store, ConsentQuestionQueue* queue, std::chrono::milliseconds timeout,
                       std::function<bool()> canAskNow);

    static QString title(AuthorizationService service);
    static QString message(AuthorizationService service);
    static QString allowButtonText(AuthorizationService service);
    // What "allow" grants: full access, always, or authorized.
    static AuthorizationStatus grantedStatus(AuthorizationService service);

    // True when a dialog can be shown at all (a GUI application on a display).
    static bool canAsk();
};

}  // namespace brimlet
