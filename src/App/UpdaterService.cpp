#include "App/UpdaterService.h"

#include "Platform/Update/UpdateFeedReader.h"

namespace brimlet {

UpdaterService::UpdaterService() : updater_(UpdateFeedReader::configuredFeedURL()) {}

UpdaterService& UpdaterService::shared() {
    static UpdaterService instance;
    return instance;
}

}  // namespace brimlet
