/*
 * Owns one Updater, kept in a function-local static that `shared` builds on its first call. Turns
 * an Updater into the closures the update-check row calls, which hold it by reference.
 */
#include "App/UpdaterService.h"

#include "Platform/Update/UpdateFeedReader.h"

namespace brimlet {

UpdaterService::UpdaterService() : updater_(UpdateFeedReader::configuredFeedURL()) {}

UpdateCheckActions UpdaterService::checkActions(Updater& updater) {
    return {
        .feedConfigured = !updater.feedURL().empty(),
        .checkForUpdates = [&updater] { updater.checkForUpdates(); },
        .observeCanCheck =
            [&updater](QObject* context, std::function<void(bool)> onChange) {
                // The current value arrives at once and every later change arrives through the
                // signal; the connection ends when `context` is destroyed.
                onChange(updater.canCheckForUpdates());
                QObject::connect(&updater, &Updater::canCheckForUpdatesChanged, context, std::move(onChange));
            },
    };
}

UpdaterService& UpdaterService::shared() {
    static UpdaterService instance;
    return instance;
}

}  // namespace brimlet
