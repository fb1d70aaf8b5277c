#include "Platform/Desktop/ConsentDialogPrompter.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "Platform/Privacy/AuthorizationStore.h"

namespace brimlet {
namespace {

using Answer = std::optional<AuthorizationStatus>;

// One pending question, answered once by the dialog, the time-out or quitting.
struct PendingAnswer {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Answer> answer;

    void resolve(Answer value) {
        std::lock_guard lock(mutex);
        if (!answer) answer = value;
        answered.notify_all();
    }
};

Answer askOnGUIThread(QObject* context, AuthorizationService service,
                      const ConsentDialogPrompter::DialogMaker& makeDialog) {
    auto pending = std::make_shared<PendingAnswer>();
    auto dialogHolder = std::make_shared<QPointer<QWidget>>();
    QMetaObject::invokeMethod(
        context,
        [service, pending, dialogHolder, makeDialog] {
            QWidget* dialog = makeDialog(service, [pending](Answer answer) { pending->resolve(answer); });
            if (dialog == nullptr) {
                pending->resolve(std::nullopt);
                return;
            }
            *dialogHolder = dialog;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, [pending] { pending->resolve(std::nullopt); });
        },
        Qt::QueuedConnection);
    std::unique_lock lock(pending->mutex);
    pending->answered.wait_for(lock, ConsentDialogPrompter::answerTimeout, [&] { return pending->answer.has_value(); });
    Answer answer = pending->answer.value_or(std::nullopt);
    if (!pending->answer) {
        pending->answer = Answer{};  // late clicks change nothing now
        QMetaObject::invokeMethod(
            context, [dialogHolder] { if (*dialogHolder) (*dialogHolder)->close(); }, Qt::QueuedConnection);
    }
    return answer;
}

}  // namespace

bool ConsentDialogPrompter::canAsk() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::platformName() != QStringLiteral("offscreen") &&
           QGuiApplication::platformName() != QStringLiteral("minimal");
}

void ConsentDialogPrompter::install(AuthorizationStore& store, QObject* guiContext, DialogMaker makeDialog) {
    auto oneAtATime = std::make_shared<std::timed_mutex>();
    QPointer<QObject> context(guiContext);
    store.setConsentPrompter([oneAtATime, context, makeDialog](AuthorizationService service) -> Answer {
        if (!canAsk() || !context) return std::nullopt;
        // The GUI thread must never wait on itself; requests come from workers.
        if (QThread::currentThread() == context->thread()) return std::nullopt;
        std::unique_lock lock(*oneAtATime, std::defer_lock);
        if (!lock.try_lock_for(answerTimeout)) return std::nullopt;
        return askOnGUIThread(context, service, makeDialog);
    });
}

QString ConsentDialogPrompter::title(AuthorizationService service) {
    switch (service) {
    case AuthorizationService::calendars: return QStringLiteral("Calendar Access");
    case AuthorizationService::reminders: return QStringLiteral("Reminders Access");
    case AuthorizationService::location: return QStringLiteral("Location Access");
    case AuthorizationService::mediaLibrary: return QStringLiteral("Music Access");
    }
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
    return AuthorizationStatus::denied;
}

}  // namespace brimlet
