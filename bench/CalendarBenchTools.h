#pragma once

#include <filesystem>
#include <memory>

#include "Platform/Calendar/CalendarStore.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Calendar/EventKitTools.h"

namespace brimlet {

// The calendar and reminder tools over the vdir folders "calendars" and
// "reminders" under `root`, with access to both granted.
struct CalendarBenchTools {
    explicit CalendarBenchTools(const std::filesystem::path& root)
        : authorization((root / "permissions.json").string()),
          store(std::make_shared<CalendarStore>(CalendarStore::Folders{root / "calendars", root / "reminders"},
                                                authorization)),
          tools(store) {
        authorization.setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
        authorization.setStatus(AuthorizationService::reminders, AuthorizationStatus::fullAccess);
    }
    AuthorizationStore authorization;
    std::shared_ptr<CalendarStore> store;
    EventKitTools tools;
};

}  // namespace brimlet
