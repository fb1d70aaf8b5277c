#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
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

    // A new folder under /tmp with an empty calendar "Bench" (calendars/bench)
    // and an empty reminders root; the caller removes it.
    static std::filesystem::path makeRoot() {
        char pattern[] = "/tmp/brimlet-calendar-bench-XXXXXX";
        std::filesystem::path root = ::mkdtemp(pattern);
        std::filesystem::create_directories(root / "calendars" / "bench");
        std::filesystem::create_directories(root / "reminders");
        std::ofstream(root / "calendars" / "bench" / "displayname") << "Bench\n";
        return root;
    }

    AuthorizationStore authorization;
    std::shared_ptr<CalendarStore> store;
    EventKitTools tools;
};

}  // namespace brimlet
