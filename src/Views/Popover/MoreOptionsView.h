#pragma once

#include <functional>
#include <string>

#include <QList>
#include <QWidget>

#include "Platform/ServiceManagement/LoginItemService.h"
#include "Views/Models/UpdateCheckActions.h"

class QAbstractAnimation;

namespace brimlet {

class AuthorizationStore;
class AuthorizationView;
class CheckForUpdatesView;
class MiniSwitch;
class StyledRowButton;
class UserDefaults;

// The options panel's rows: the permissions overview, launch at login, check
// for updates and the welcome screen. The launch-at-login switch is stored
// under "BrimletLaunchAtLogin"; each time the panel appears it shows whether
// the autostart entry really exists (and stores that), and only a change of
// the switch registers or unregisters the entry. The rows come in one after
// another whenever the panel is shown.
class MoreOptionsView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* launchAtLoginKey = "BrimletLaunchAtLogin";

    // What the rows read and what they trigger.
    struct Environment {
        UserDefaults& defaults;
        LoginItemService loginItem;
        UpdateCheckActions updates;
        AuthorizationStore& authorizationStore;
        std::string privacyDatabasePath;
        std::function<void()> showFullDiskAccessHelp;
        std::function<void()> showWelcomeScreen;
    };

    explicit MoreOptionsView(Environment environment, QWidget* parent = nullptr);

    bool launchAtLogin() const;
    bool appearAnimation() const { return appearAnimation_; }
    MiniSwitch* launchAtLoginSwitch() const { return switch_; }
    AuthorizationView* authorizationView() const { return authorization_; }
    CheckForUpdatesView* checkForUpdatesView() const { return updates_; }
    StyledRowButton* welcomeScreenButton() const { return welcome_; }
    const QList<QWidget*>& rows() const { return rows_; }

    // Whether rows animate in (tests and screenshots turn this off).
    void setAnimated(bool animated) { animated_ = animated; }

    // Shows the autostart entry's real presence in the switch.
    void reconcileLaunchAtLogin();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeLaunchAtLoginRow();
    StyledRowButton* makeWelcomeScreenButton(std::function<void()> showWelcomeScreen);
    void launchAtLoginToggled(bool enabled);
    void playEntrance();

    UserDefaults& defaults_;
    LoginItemService loginItem_;
    AuthorizationView* authorization_;
    MiniSwitch* switch_ = nullptr;
    CheckForUpdatesView* updates_;
    StyledRowButton* welcome_;
    QList<QWidget*> rows_;
    QList<QAbstractAnimation*> entrance_;
    bool appearAnimation_ = false;
    bool animated_ = true;
};

}  // namespace brimlet
