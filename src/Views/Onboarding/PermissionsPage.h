#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QWidget>

#include "Platform/Privacy/PermissionFlags.h"
#include "Services/BrimletFeature.h"

class QTimer;
class QVBoxLayout;

namespace brimlet {

class AuthorizationStore;
class OnboardingPageHeader;

// The onboarding's permissions page: the permissions the chosen groups need
// (calendars and reminders always, the music library with music, location
// once it was refused, Full Disk Access with notes or messages), each with its
// state (a stored refusal reads as such) and a "Grant" button, re-read every
// 2 s until all are granted.
// Continue is always available.
class PermissionsPage : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QString icon;
        QString title;
        bool isGranted;
        bool isRefused;
        std::function<void()> request;
    };

    struct Environment {
        AuthorizationStore& store;
        std::string privacyDatabasePath;
        std::function<void()> showFullDiskAccessHelp;
    };

    PermissionsPage(std::set<BrimletFeature> enabledFeatures, std::function<void()> onNext,
                    std::function<void()> onBack, Environment environment, QWidget* parent = nullptr);

    std::vector<Item> requiredPermissions();
    void checkPermissions();

    bool calendarGranted() const { return flags_.calendarAuthorized; }
    bool fullDiskAccessGranted() const { return flags_.fullDiskAccessGranted; }
    bool isRecheckRunning() const;

    static constexpr int recheckIntervalMilliseconds = 2000;
    static constexpr int watchIntervalMilliseconds = 500;
    static constexpr int watchTicks = 60;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();
    void requestStoreAccess(int service, bool& granted, bool& refused);
    void requestFullDiskAccess();
    void startRecheckTimer();

    std::set<BrimletFeature> enabledFeatures_;
    std::function<void()> onNext_;
    std::function<void()> onBack_;
    Environment environment_;
    PermissionFlags flags_;
    bool showsLocation_ = false;
    OnboardingPageHeader* header_;
    QVBoxLayout* rows_;
    QTimer* recheck_;
};

}  // namespace brimlet
