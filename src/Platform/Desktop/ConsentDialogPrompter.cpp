/*
 * Wires the consent cards into AuthorizationStore and supplies each service's wording and granted
 * status. install builds a ConsentQuestionQueue under the GUI context, with a recorder that writes
 * late answers into the store, then attach gives the store two hooks: a prompter that worker
 * threads call to ask the queue and wait, and a release hook that runs on the queue's thread. The
 * text and status helpers are plain switches over AuthorizationService.
 */
#include "Platform/Desktop/ConsentDialogPrompter.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include "Platform/Desktop/ConsentQuestionQueue.h"
#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Privacy/AuthorizationStore.h"

namespace brimlet {

bool ConsentDialogPrompter::canAsk() {
    // Cards are widgets, so a bare QCoreApplication or QGuiApplication cannot show one; the
    // offscreen and minimal platforms put nothing on a display the user could answer.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::platformName() != QStringLiteral("offscreen") &&
           QGuiApplication::platformName() != QStringLiteral("minimal");
}

ConsentQuestionQueue* ConsentDialogPrompter::install(AuthorizationStore& store, QObject* guiContext,
                                                     DialogMaker makeDialog) {
    // Runs only when an answer arrives after every caller stopped waiting; it holds the store by
    // reference, so the store must outlive any such answer.
    auto recordLate = [&store](AuthorizationService service, AuthorizationStatus status) {
        store.setStatus(service, status);
    };
    auto* queue = new ConsentQuestionQueue(std::move(makeDialog), recordLate, guiContext);
    // canAsk goes in as a function and is called on every request, so a later change in whether
    // cards can be shown takes effect without reinstalling.
    attach(store, queue, EnvironmentSettings::consentTimeout(answerTimeout), &canAsk);
    return queue;
}

void ConsentDialogPrompter::attach(AuthorizationStore& store, ConsentQuestionQueue* queue,
                                   std::chrono::milliseconds timeout, std::function<bool()> canAskNow) {
    // Guarded so that once the queue is deleted with its GUI context, requests get no answer
    // instead of reaching a dead object.
    QPointer<ConsentQuestionQueue> questions(queue);
    store.setConsentPrompter([questions, timeout, canAskNow](AuthorizationService service, Asker asker) -> Answer {
        // An empty answer leaves the service undetermined, the same outcome as a timeout.
        if (!canAskNow() || !questions) return std::nullopt;
        // The GUI thread must never wait on itself; requests come from workers.
        if (QThread::currentThread() == questions->thread()) return std::nullopt;
        return questions->ask(service, timeout, asker);
    });
    // Called on the GUI thread, or queued there behind the questions asked
    // before it.
    store.setToolWaitRelease([questions](bool released) {
        if (!questions) return;
        // With no connection type given, this runs at once on the GUI thread and is queued from
        // any other; the second check covers a queue deleted before the queued call runs.
        QMetaObject::invokeMethod(questions, [questions, released] {
            if (questions) questions->releaseToolCallers(released);
        });
    });
}

QString ConsentDialogPrompter::title(AuthorizationService service) {
    switch (service) {
    case AuthorizationService::calendars: return QStringLiteral("Calendar Access");
    case AuthorizationService::reminders: return QStringLiteral("Reminders Access");
    case AuthorizationService::location: return QStringLiteral("Location Access");
    case AuthorizationService::mediaLibrary: return QStringLiteral("Music Access");
    }
    // A value outside the switch yields an empty string; allowButtonText falls back to "Allow" and
    // grantedStatus to denied.
    return {};
}

QString ConsentDialogPrompter::message(AuthorizationService service) {
    switch (service) {
    case AuthorizationService::calendars:
        return QStringLiteral("Brimlet would like full access to your calendars, so that AI assistants can read and "
                              "change your events through it.");
    case AuthorizationService::reminders:
        return QStringLiteral("Brimlet would like full access to your reminders, so that AI assistants can read and "
                              "change them through it.");
    case AuthorizationService::location:
        return QStringLiteral("Brimlet would like to use your location, for nearby places, routes and the weather.");
    case AuthorizationService::mediaLibrary:
        return QStringLiteral("Brimlet would like to access your music library and control playback.");
    }
    return {};
}

QString ConsentDialogPrompter::allowButtonText(AuthorizationService service) {
    switch (service) {
    case AuthorizationService::calendars:
    case AuthorizationService::reminders: return QStringLiteral("Allow Full Access");
    case AuthorizationService::location:
    case AuthorizationService::mediaLibrary: return QStringLiteral("Allow");
    }
    return QStringLiteral("Allow");
}

AuthorizationStatus ConsentDialogPrompter::grantedStatus(AuthorizationService service) {
    switch (service) {
    case AuthorizationService::calendars:
    case AuthorizationService::reminders: return AuthorizationStatus::fullAccess;
    case AuthorizationService::location: return AuthorizationStatus::authorizedAlways;
    case AuthorizationService::mediaLibrary: return AuthorizationStatus::authorized;
    }
    // An unlisted service is denied, so allowing it grants no access.
    return AuthorizationStatus::denied;
}

}  // namespace brimlet
