#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ClientSetup/BridgeCommand.h"
#include "ClientSetup/ClientConfiguration.h"
#include "ClientSetup/MCPClient.h"
#include "Views/Windows/AlertDialogView.h"
#include "Views/Windows/BunInstallerView.h"
#include "Views/Windows/PopoverWindow.h"

class QHBoxLayout;
class QLabel;
class QTimer;
class QVBoxLayout;

namespace brimlet {

class EmptyMCPClientsView;
class MCPClientCard;
class StyledButton;

// The onboarding's client setup page: finds the installed clients Brimlet
// configures itself (Claude Desktop, Cursor), shows one selectable card per
// client, merges the server entry into the selected clients' configuration
// files ("Auto Configure"), offers to restart Claude Desktop once its file is
// written, says which files it could not write or left alone (those clients
// are not configured), opens the manual setup guide ("Manual Add"), shows the
// no-clients view when none is installed, and opens the runtime installer
// sheet when the runtime is missing and a release server is configured.
// Entries only ever name a bridge program that is there: the runtime, else
// Node.js's npx; with neither, the page says what to install and writes
// nothing.
class MCPConfigPage : public QWidget {
    Q_OBJECT

public:
    MCPConfigPage(std::function<void()> onNext, std::function<void()> onBack, std::function<std::int64_t()> servicePort,
                  QWidget* parent = nullptr);

    // Shown every time the page appears, in this order.
    void handlePageAppear();
    void detectInstalledClients();
    void refreshConfiguredClients();
    void checkBunInstallation();

    void startAutoConfiguration();
    void restartClaudeDesktop();

    std::string resolvedBunPath() const;
    // The program written entries run: the runtime when it is installed, else npx on PATH.
    std::optional<BridgeCommand> bridgeCommand() const;
    // The line under the clients: how clients will reach Brimlet without the
    // runtime, or what to install; hidden while the runtime is installed.
    QLabel* bridgeNotice() const { return bridgeNotice_; }
    static const QString nodeRouteText;
    // The clients of the last pass whose file does not hold the entry (it
    // could not be written, or was left alone since Brimlet could not read
    // it), each with the line that says which file and why; the page shows
    // them under the clients with a pointer to Manual Add.
    const std::map<MCPClient, std::string>& unconfiguredClients() const { return unconfiguredClients_; }
    QLabel* setupNotice() const { return setupNotice_; }
    bool isClaudeDesktopConfigured() const;
    bool isCursorConfigured() const;
    void configureClaudeDesktop();
    void configureCursor();

    void setClientSelected(MCPClient client, bool selected);
    QString serverURL() const;

    const std::vector<MCPClient>& detectedClients() const { return detectedClients_; }
    const std::set<MCPClient>& selectedClients() const { return selectedClients_; }
    const std::set<MCPClient>& configuredClients() const { return configuredClients_; }
    bool configurationInProgress() const { return configurationInProgress_; }
    bool autoConfigCompleted() const { return autoConfigCompleted_; }
    int countdownValue() const { return countdownValue_; }
    bool showRestartAlert() const { return showRestartAlert_; }
    bool showBunInstaller() const { return showBunInstaller_; }
    const std::optional<std::string>& bunPath() const { return bunPath_; }
    StyledButton* autoConfigureButton() const { return autoConfigure_; }
    BunInstallerView* bunInstaller() const { return installer_; }
    AlertDialogView* restartAlert() const { return restartAlert_; }
    EmptyMCPClientsView* emptyView() const { return emptyView_; }

    static constexpr int pauseBetweenClientsMilliseconds = 500;
    static constexpr int installerDelayMilliseconds = 500;
    static constexpr int restartDelayMilliseconds = 1000;
    // The restart alert's buttons, in their order.
    static constexpr int cancelButton = 0;
    static constexpr int restartButton = 1;

signals:
    void autoConfigurationFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildClientArea();
    QWidget* makeClientButtons();
    void configureNext(std::vector<MCPClient> pending);
    void finishAutoConfiguration();
    void startCompletionCountdown();
    void refreshAutoConfigureButton();
    void refreshBridgeNotice();
    void openManualSetup();
    void setShowBunInstaller(bool shown);
    void presentRestartAlert();
    bool merged(MCPClient client);
    void reportUnconfigured(MCPClient client, const std::string& path, const ClientConfiguration::MergeResult& result);
    void refreshSetupNotice();

    std::vector<MCPClient> detectedClients_;
    std::set<MCPClient> selectedClients_;
    bool showRestartAlert_ = false;
    std::set<MCPClient> configuredClients_;
    std::map<MCPClient, std::string> unconfiguredClients_;
    bool configurationInProgress_ = false;
    bool autoConfigCompleted_ = false;
    int countdownValue_ = 3;
    bool showBunInstaller_ = false;
    std::optional<std::string> bunPath_;
    std::function<std::int64_t()> servicePort_;
    std::function<void()> onNext_;
    std::function<void()> onBack_;

    QVBoxLayout* clientArea_;
    QLabel* bridgeNotice_;
    QLabel* setupNotice_;
    std::vector<MCPClientCard*> cards_;
    StyledButton* autoConfigure_ = nullptr;
    StyledButton* manualAdd_ = nullptr;
    EmptyMCPClientsView* emptyView_ = nullptr;
    QPointer<PopoverWindow> manualSetup_;
    QPointer<BunInstallerView> installer_;
    QPointer<AlertDialogView> restartAlert_;
    QTimer* countdown_;
};

}  // namespace brimlet
