/*
 * Runs an update check against the configured release feed on a background thread and brings the
 * result back to the GUI thread. `checking_` and `canCheckForUpdates_` move together.
 * `checkForUpdates` sets the first and clears the second. `finish` resets both, emits
 * `checkFinished` and opens a dialog when `showsResults_` is set.
 */
#include "App/Updater.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/Update/UpdateFeedReader.h"
#include "Services/LoggingConfiguration.h"
#include "Views/Windows/AlertDialogView.h"

namespace brimlet {

// `canCheckForUpdates_` starts false, so with an empty feed address this first call changes
// nothing and emits nothing.
Updater::Updater(std::string feedURL, QObject* parent) : QObject(parent), feedURL_(std::move(feedURL)) {
    // The flag's first value arrives like every later one: on the event loop.
    QTimer::singleShot(0, this, [this] { setCanCheck(!feedURL_.empty() && !checking_); });
}

void Updater::setCanCheck(bool canCheck) {
    // Listeners hear only real changes; setting the same value again is silent.
    if (canCheck == canCheckForUpdates_) return;
    canCheckForUpdates_ = canCheck;
    emit canCheckForUpdatesChanged(canCheck);
}

void Updater::checkForUpdates() {
    if (checking_) return;
    // Without a feed the check still ends through `finish` with a default result, so the signal
    // and the dialog follow as usual.
    if (feedURL_.empty()) {
        finish(UpdateCheckResult{});
        return;
    }
    checking_ = true;
    setCanCheck(false);
    // The queued completion checks this guard, so an updater deleted while the feed was being read
    // is not touched.
    QPointer<Updater> self(this);
    BackgroundWork::shared().start([self, url = feedURL_](const std::atomic<bool>&) {
        UpdateCheckResult result = UpdateFeedReader(url).check(LoggingConfiguration::appVersion(),
                                                               LoggingConfiguration::buildNumber());
        // Queued on the application object, so `finish` runs on the GUI thread; `result` travels
        // by value.
        QMetaObject::invokeMethod(
            qApp, [self, result] { if (self) self->finish(result); }, Qt::QueuedConnection);
    });
}

void Updater::finish(const UpdateCheckResult& result) {
    checking_ = false;
    setCanCheck(!feedURL_.empty());
    emit checkFinished(result);
    if (showsResults_) showResult(result);
}

void Updater::showResult(const UpdateCheckResult& result) const {
    auto* alert = new AlertDialogView(QString::fromStdString(result.title()),
                                      QString::fromStdString(result.message(LoggingConfiguration::appVersion(),
                                                                            LoggingConfiguration::buildNumber())),
                                      {QStringLiteral("OK")}, nullptr);
    // Lets a link in the result's message be clicked and opened outside the application.
    alert->messageLabel()->setTextInteractionFlags(Qt::TextBrowserInteraction);
    alert->messageLabel()->setOpenExternalLinks(true);
    alert->present();
}

}  // namespace brimlet
