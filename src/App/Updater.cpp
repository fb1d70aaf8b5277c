#include "App/Updater.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include "Platform/Update/UpdateFeedReader.h"
#include "Services/LoggingConfiguration.h"

namespace brimlet {

Updater::Updater(std::string feedURL, QObject* parent) : QObject(parent), feedURL_(std::move(feedURL)) {
    // The flag's first value arrives like every later one: on the event loop.
    QTimer::singleShot(0, this, [this] { setCanCheck(!feedURL_.empty() && !checking_); });
}

void Updater::setCanCheck(bool canCheck) {
    if (canCheck == canCheckForUpdates_) return;
    canCheckForUpdates_ = canCheck;
    emit canCheckForUpdatesChanged(canCheck);
}

void Updater::checkForUpdates() {
    if (checking_) return;
    if (feedURL_.empty()) {
        finish(UpdateCheckResult{});
        return;
    }
    checking_ = true;
    setCanCheck(false);
    QPointer<Updater> self(this);
    QThreadPool::globalInstance()->start([self, url = feedURL_] {
        UpdateCheckResult result = UpdateFeedReader(url).check(LoggingConfiguration::appVersion(),
                                                               LoggingConfiguration::buildNumber());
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
    auto icon = result.kind == UpdateCheckResult::Kind::failed ? QMessageBox::Warning : QMessageBox::Information;
    auto* box = new QMessageBox(icon, QString::fromStdString(result.title()),
                                QString::fromStdString(result.message(LoggingConfiguration::appVersion(),
                                                                      LoggingConfiguration::buildNumber())));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->open();
}

}  // namespace brimlet
