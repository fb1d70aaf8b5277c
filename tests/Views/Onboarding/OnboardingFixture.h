#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "Platform/Privacy/AuthorizationStore.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/ViewTestEnvironment.h"
#include "support/ScopedEnvironmentVariable.h"

namespace brimlet::testing {

// A private home for the onboarding views: HOME and the XDG folders in a
// temporary folder (no system desktop entries), no release server for the
// bridge runtime (as the stock build), and an OnboardingView environment over a fake service
// that records what the pages asked of the application.
class OnboardingFixture {
public:
    OnboardingFixture() : store_(home("config/app.zub.brimlet/permissions.json")) {
        setenv("HOME", root().c_str(), 1);
        setenv("XDG_CONFIG_HOME", home("config").c_str(), 1);
        setenv("XDG_DATA_HOME", home("data").c_str(), 1);
        setenv("XDG_DATA_DIRS", home("system").c_str(), 1);
        setenv("BRIMLET_PRIVACY_DB", home("privacy.db").c_str(), 1);
        setenv("BRIMLET_RUNTIME_URL", "", 1);
        setenv("BRIMLET_RUNTIME_SHA256", "", 1);
        service = std::make_shared<FakeServiceControl>(views.mainExecutor());
    }

    std::string root() const { return directory_.path().toStdString(); }
    std::string home(const std::string& relative) const { return root() + "/" + relative; }

    // Installs a desktop entry that makes the client count as installed.
    void installClient(const std::string& id, const std::string& name) const {
        std::filesystem::create_directories(home("data/applications"));
        std::ofstream(home("data/applications/" + id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=/bin/true\n";
    }

    void installRuntime() const {
        std::filesystem::create_directories(home(".brimlet/bin"));
        std::ofstream(home(".brimlet/bin/bun")) << "#!/bin/sh\n";
        std::filesystem::permissions(home(".brimlet/bin/bun"), std::filesystem::perms(0755));
    }

    // Makes PATH one private folder, holding a stand-in for Node.js's "npx"
    // when `withNpx`; PATH comes back when the fixture goes. Answers the npx path.
    std::string searchPathWithNpx(bool withNpx) {
        const std::string folder = home("path-bin");
        std::filesystem::create_directories(folder);
        if (withNpx) {
            std::ofstream(folder + "/npx") << "#!/bin/sh\nexit 0\n";
            std::filesystem::permissions(folder + "/npx", std::filesystem::perms(0755));
        }
        searchPath_ = std::make_unique<ScopedEnvironmentVariable>("PATH", folder);
        return folder + "/npx";
    }

    OnboardingView::Environment environment() {
        return {
            .featureManager = views.featureManager(),
            .serviceManager = service,
            .defaults = views.defaults(),
            .authorizationStore = store_,
            .privacyDatabasePath = home("privacy.db"),
            .servicePort = [this] { return port; },
            .showFullDiskAccessHelp = [this] { calls.push_back("fullDiskAccessHelp"); },
            .showMenuBarReminder =
                [this](std::function<void()> onDismiss) {
                    calls.push_back("menuBarReminder");
                    if (dismissRemindersAtOnce) onDismiss();
                },
            .completeOnboarding = [this] { calls.push_back("completeOnboarding"); },
            .setPresented = [this](bool presented) { calls.push_back(presented ? "present" : "dismiss"); },
        };
    }

    AuthorizationStore& store() { return store_; }

    ViewTestEnvironment views;
    std::shared_ptr<FakeServiceControl> service;
    std::int64_t port = 8086;
    bool dismissRemindersAtOnce = true;
    std::vector<std::string> calls;

private:
    QTemporaryDir directory_;
    AuthorizationStore store_;
    std::unique_ptr<ScopedEnvironmentVariable> searchPath_;
};

}  // namespace brimlet::testing
