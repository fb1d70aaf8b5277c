/*
 * Runs the onboarding step that writes the server's address into the configuration files of
 * detected clients. Each time the program shows the page, it detects installed clients, notes
 * which already hold an entry, selects all of them, and rebuilds either the card area or the empty
 * view. It then checks for the bridge runtime and may offer an installer after a delay. Auto
 * Configure handles the selected clients one per timer tick, skips those already configured,
 * merges an entry through ClientConfiguration, and collects any failures into a notice. A pass
 * with no failures shows a three-second countdown on the button before the button resets.
 */
#include "Views/Onboarding/MCPConfigPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "ClientSetup/ClaudeDesktopRestart.h"
#include "ClientSetup/MCPClientProfile.h"
#include "ClientSetup/RuntimeLayout.h"
#include "ClientSetup/SilentRuntimeInstallation.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Onboarding/EmptyMCPClientsView.h"
#include "Views/Onboarding/MCPClientCard.h"
#include "Views/Onboarding/ManualSetupPopover.h"
#include "Views/Onboarding/OnboardingButtons.h"
#include "Views/Onboarding/OnboardingPageHeader.h"
#include "Views/Style/ViewFonts.h"
#include "Views/Windows/BunInstallerView.h"
#include "Views/Windows/PopoverWindow.h"

namespace brimlet {

const QString MCPConfigPage::nodeRouteText =
    QStringLiteral("The bridge runtime is not installed, so clients will run the mcp-remote bridge with Node.js (npx).");

MCPConfigPage::MCPConfigPage(std::function<void()> onNext, std::function<void()> onBack,
                             std::function<std::int64_t()> servicePort, QWidget* parent)
    : QWidget(parent),
      servicePort_(std::move(servicePort)),
      onNext_(std::move(onNext)),
      onBack_(std::move(onBack)),
      countdown_(new QTimer(this)) {
    setObjectName(QStringLiteral("MCPConfigPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new OnboardingPageHeader(QStringLiteral("Configure MCP Clients"),
                                               QStringLiteral("Select clients to auto-configure or copy URL for manual setup"),
                                               this));
    column->addStretch(1);
    clientArea_ = new QVBoxLayout();
    column->addLayout(clientArea_);
    bridgeNotice_ = ViewLabels::text(QString(), ViewFonts::subheadline(), ThemeColor::secondary(), this);
    bridgeNotice_->setObjectName(QStringLiteral("bridgeNotice"));
    bridgeNotice_->setAlignment(Qt::AlignHCenter);
    bridgeNotice_->setWordWrap(true);
    bridgeNotice_->setContentsMargins(24, 8, 24, 0);
    bridgeNotice_->hide();
    column->addWidget(bridgeNotice_);
    setupNotice_ = ViewLabels::text(QString(), ViewFonts::subheadline(), ThemeColor::primary(), this);
    setupNotice_->setObjectName(QStringLiteral("setupNotice"));
    setupNotice_->setTextFormat(Qt::PlainText);  // paths are shown as they are
    setupNotice_->setAlignment(Qt::AlignHCenter);
    setupNotice_->setWordWrap(true);
    setupNotice_->setContentsMargins(24, 8, 24, 0);
    setupNotice_->hide();
    column->addWidget(setupNotice_);
    column->addStretch(1);

    column->addLayout(OnboardingButtons::backAndContinueFooter(onBack_, onNext_, 12, this));

    // The timer ticks once a second, starting from 3. The first tick lowers it to 2 and the second
    // to 1. The third tick finds a value below 2, stops the timer, clears the completed flag and
    // resets the value to 3. The button thus shows 3s, 2s and 1s before Auto Configure returns.
    countdown_->setInterval(1000);
    connect(countdown_, &QTimer::timeout, this, [this] {
        if (countdownValue_ < 2) {
            countdown_->stop();
            autoConfigCompleted_ = false;
            countdownValue_ = 3;
        } else {
            --countdownValue_;
        }
        refreshAutoConfigureButton();
    });
}

QString MCPConfigPage::serverURL() const {
    // Port 8086 is used when no port callback was given.
    return QString::fromStdString(ClientConfiguration::serverAddress(servicePort_ ? servicePort_() : 8086));
}

void MCPConfigPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only the program's own showing of the page rescans clients, so a restore keeps the
    // user's selection.
    if (!event->spontaneous()) handlePageAppear();
}

void MCPConfigPage::handlePageAppear() {
    detectInstalledClients();
    refreshConfiguredClients();
    // Every detected client starts selected, replacing any earlier selection each time the page
    // appears.
    selectedClients_ = {detectedClients_.begin(), detectedClients_.end()};
    rebuildClientArea();
    checkBunInstallation();
}

void MCPConfigPage::detectInstalledClients() { detectedClients_ = MCPClientProfile::detectInstalledClients(); }

void MCPConfigPage::refreshConfiguredClients() {
    configuredClients_.clear();
    for (MCPClient client : detectedClients_) {
        // The claude value is checked for an entry at the current server address. Every other
        // detected client takes the cursor check, which looks for a bridge entry without comparing
        // the address.
        const bool configured = client == MCPClient::claude ? isClaudeDesktopConfigured() : isCursorConfigured();
        if (configured) configuredClients_.insert(client);
    }
}

void MCPConfigPage::checkBunInstallation() {
    const RuntimeLayout layout = RuntimeLayout::current();
    // The installed runtime's path takes priority in resolvedBunPath. When nothing is installed,
    // bunPath_ keeps any earlier value, such as a path reported by the installer.
    if (layout.isInstalled()) bunPath_ = layout.executable;
    refreshBridgeNotice();
    if (layout.isInstalled()) return;
    // Without a release server and the archive's digest there is nothing that
    // could be downloaded and accepted: clients use Node.js, or the notice says
    // what to install.
    if (!SilentRuntimeInstallation::configuredSource().isConfigured()) return;
    // The installer appears only after installerDelayMilliseconds. The timer is tied to this page,
    // so it does not fire after the page is destroyed.
    QTimer::singleShot(installerDelayMilliseconds, this, [this] { setShowBunInstaller(true); });
}

std::optional<BridgeCommand> MCPConfigPage::bridgeCommand() const { return BridgeCommand::resolve(resolvedBunPath()); }

void MCPConfigPage::refreshBridgeNotice() {
    const std::optional<BridgeCommand> bridge = bridgeCommand();
    // The notice is hidden only when the bridge runs through the runtime. A bridge through the
    // other runner shows nodeRouteText, and no bridge at all shows the advice text with its
    // whitespace collapsed by simplified().
    if (bridge && bridge->runner == BridgeCommand::Runner::runtime) {
        bridgeNotice_->hide();
    } else {
        bridgeNotice_->setText(bridge ? nodeRouteText : QString::fromStdString(BridgeCommand::missingBridgeAdvice).simplified());
        bridgeNotice_->show();
    }
    // Whether the button is enabled depends on a bridge being resolvable, so the button is
    // refreshed together with the notice.
    refreshAutoConfigureButton();
}

void MCPConfigPage::setShowBunInstaller(bool shown) {
    showBunInstaller_ = shown;
    // Hiding the installer closes it and re-reads the bridge, because the installer may have set
    // bunPath_ in the meantime.
    if (!shown) {
        if (installer_) installer_->close();
        refreshBridgeNotice();
        return;
    }
    // While installer_ is set, another request to show does nothing.
    if (installer_) return;
    // Both callbacks check the QPointer, so they do nothing if the page has been destroyed before
    // the installer reports.
    QPointer<MCPConfigPage> page(this);
    installer_ = new BunInstallerView(
        [page](bool presented) {
            // When the installer reports that it is no longer presented, the call goes through
            // setShowBunInstaller(false), which refreshes the notice with any new path.
            if (page && !presented) page->setShowBunInstaller(false);
        },
        [page](const std::string& path) {
            if (page) page->bunPath_ = path;
        },
        this);
    installer_->setAttribute(Qt::WA_DeleteOnClose);
    installer_->setWindowFlags(Qt::Sheet | Qt::FramelessWindowHint);
    installer_->setWindowModality(Qt::WindowModal);
    installer_->show();
    if (QWidget* host = window()) {
        installer_->adjustSize();
        // Centres the sheet over the host window: the host's centre minus the installer's own
        // centre gives the installer's top-left corner.
        installer_->move(host->geometry().center() - installer_->rect().center());
    }
}

void MCPConfigPage::rebuildClientArea() {
    // Removes the previous card row, button row or empty view. The widgets are deleted through the
    // event loop rather than at once.
    while (QLayoutItem* item = clientArea_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    cards_.clear();
    // The old button and view are being deleted, so their pointers are cleared before
    // refreshAutoConfigureButton can use them.
    autoConfigure_ = nullptr;
    emptyView_ = nullptr;
    // When nothing is detected, only the empty view is shown and autoConfigure_ stays null.
    if (detectedClients_.empty()) {
        // The view receives a callback rather than a string, so its guide reads the address, with
        // the current port, when it opens.
        emptyView_ = new EmptyMCPClientsView([this] { return serverURL(); }, this);
        clientArea_->addWidget(emptyView_);
        return;
    }
    auto* cardsRow = new QWidget(this);
    auto* row = new QHBoxLayout(cardsRow);
    row->setContentsMargins(0, 0, 0, 24);
    row->setSpacing(24);
    row->addStretch(1);
    for (MCPClient client : detectedClients_) {
        auto* card = new MCPClientCard(client, selectedClients_.count(client) > 0,
                                       [this, client](bool selected) { setClientSelected(client, selected); }, cardsRow);
        cards_.push_back(card);
        row->addWidget(card);
    }
    row->addStretch(1);
    clientArea_->addWidget(cardsRow);
    clientArea_->addWidget(makeClientButtons());
    refreshAutoConfigureButton();
}

QWidget* MCPConfigPage::makeClientButtons() {
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    autoConfigure_ = OnboardingButtons::gradient(QString(), GradientButtonConfiguration::blue(),
                                                 [this] { startAutoConfiguration(); }, buttons);
    autoConfigure_->setObjectName(QStringLiteral("autoConfigureButton"));
    manualAdd_ = OnboardingButtons::gradient(QStringLiteral("Manual Add"), GradientButtonConfiguration::blue(),
                                             [this] { openManualSetup(); }, buttons);
    manualAdd_->setObjectName(QStringLiteral("manualAddButton"));
    manualAdd_->setSymbol(QStringLiteral("hand.raised"), 14);
    row->addWidget(autoConfigure_);
    row->addWidget(manualAdd_);
    row->addStretch(1);
    return buttons;
}

void MCPConfigPage::refreshAutoConfigureButton() {
    // Cards are synced to selectedClients_ first, even when no button exists.
    for (MCPClientCard* card : cards_) card->setSelected(selectedClients_.count(card->client()) > 0);
    if (!autoConfigure_) return;
    // The label follows a priority order: in progress first, then completed with the countdown,
    // then the idle label.
    if (configurationInProgress_) {
        autoConfigure_->setSymbol(QString());
        autoConfigure_->setText(QStringLiteral("Configuring..."));
    } else if (autoConfigCompleted_) {
        autoConfigure_->setSymbol(QStringLiteral("checkmark.circle.fill"), 14);
        autoConfigure_->setText(QStringLiteral("Completed(") + QString::number(countdownValue_) + QStringLiteral("s)"));
    } else {
        autoConfigure_->setSymbol(QStringLiteral("slider.horizontal.2.gobackward"), 14);
        autoConfigure_->setText(QStringLiteral("Auto Configure"));
    }
    // With no bridge program an entry would point at nothing: the notice says what to install instead.
    autoConfigure_->setEnabled(!selectedClients_.empty() && !configurationInProgress_ && !autoConfigCompleted_ &&
                               bridgeCommand().has_value());
    autoConfigure_->adjustSize();
}

void MCPConfigPage::setClientSelected(MCPClient client, bool selected) {
    if (selected) selectedClients_.insert(client);
    else selectedClients_.erase(client);
    refreshAutoConfigureButton();
}

void MCPConfigPage::startAutoConfiguration() {
    configurationInProgress_ = true;
    unconfiguredClients_.clear();
    refreshSetupNotice();
    refreshAutoConfigureButton();
    // The selection is taken once: later changes do not affect this pass.
    std::vector<MCPClient> pending(selectedClients_.begin(), selectedClients_.end());
    // The zero delay lets the "Configuring..." label paint before the first file is written.
    QTimer::singleShot(0, this, [this, pending] { configureNext(pending); });
}

void MCPConfigPage::configureNext(std::vector<MCPClient> pending) {
    while (!pending.empty() && configuredClients_.count(pending.front()) > 0) pending.erase(pending.begin());
    if (pending.empty()) {
        finishAutoConfiguration();
        return;
    }
    const MCPClient client = pending.front();
    pending.erase(pending.begin());
    // Every client other than the cursor value goes through the configureClaudeDesktop path.
    if (client == MCPClient::cursor) configureCursor();
    else configureClaudeDesktop();
    // One client is handled per tick, with a pause between clients. pending is captured by value,
    // so each step works on its own shorter copy.
    QTimer::singleShot(pauseBetweenClientsMilliseconds, this, [this, pending] { configureNext(pending); });
}

void MCPConfigPage::finishAutoConfiguration() {
    configurationInProgress_ = false;
    // A pass that left a client unconfigured is not complete: the notice says
    // why, and Auto Configure is offered again at once.
    if (unconfiguredClients_.empty()) {
        autoConfigCompleted_ = true;
        startCompletionCountdown();
    } else {
        refreshAutoConfigureButton();
    }
    // The signal is emitted after every pass, whether or not the pass was complete.
    emit autoConfigurationFinished();
}

void MCPConfigPage::startCompletionCountdown() {
    countdownValue_ = 3;
    countdown_->start();
    refreshAutoConfigureButton();
}

// A path set by detection or by the installer wins. Otherwise the layout's expected executable is
// returned even if it is not installed, and BridgeCommand::resolve decides what that path yields.
std::string MCPConfigPage::resolvedBunPath() const { return bunPath_.value_or(RuntimeLayout::current().executable); }

bool MCPConfigPage::isClaudeDesktopConfigured() const {
    return ClientConfiguration::holdsEntryForAddress(MCPClientProfile::configurationPath(MCPClient::claude),
                                                     serverURL().toStdString());
}

bool MCPConfigPage::isCursorConfigured() const {
    return ClientConfiguration::holdsBridgeEntry(MCPClientProfile::configurationPath(MCPClient::cursor));
}

bool MCPConfigPage::merged(MCPClient client) {
    const std::optional<BridgeCommand> bridge = bridgeCommand();
    if (!bridge) return false;  // never an entry whose program is missing
    const std::string path = MCPClientProfile::configurationPath(client);
    const auto result = ClientConfiguration::merge(path, *bridge, serverURL().toStdString());
    // Only a written file configures the client: a write that failed, a file
    // we could not read or extend and a link that leads nowhere leave the
    // file as it was, and the page says so.
    if (result.outcome == ClientConfiguration::MergeOutcome::written) return true;
    reportUnconfigured(client, path, result);
    return false;
}

void MCPConfigPage::reportUnconfigured(MCPClient client, const std::string& path,
                                       const ClientConfiguration::MergeResult& result) {
    // The line reads as "<name> is not configured: its configuration file <path> <problem>, so
    // Brimlet left it as it was". result.problem is spliced in after the path, so it must read as
    // a continuation of the sentence.
    const std::string line = MCPClientProfile::of(client).displayName +
                             " is not configured: its configuration file " + path + " " + result.problem +
                             ", so Brimlet left it as it was.";
    ComponentLogger::shared<"MCPConfigPage">().warning(line);
    // Entries are keyed by client, so a later failure for the same client replaces its line
    // instead of adding another.
    unconfiguredClients_[client] = line;
    refreshSetupNotice();
}

void MCPConfigPage::refreshSetupNotice() {
    if (unconfiguredClients_.empty()) {
        setupNotice_->hide();
        return;
    }
    QStringList lines;
    for (const auto& [client, line] : unconfiguredClients_) lines << QString::fromStdString(line);
    // The closing hint is singular for one failed client and plural for two or more.
    lines << (unconfiguredClients_.size() == 1 ? QStringLiteral("Use Manual Add to set it up by hand.")
                                               : QStringLiteral("Use Manual Add to set them up by hand."));
    setupNotice_->setText(lines.join(QLatin1Char('\n')));
    setupNotice_->show();
}

void MCPConfigPage::configureClaudeDesktop() {
    if (!merged(MCPClient::claude)) return;
    // The address is copied and the restart alert offered only after a merge that wrote the file.
    Pasteboard::copyText(serverURL());
    configuredClients_.insert(MCPClient::claude);
    presentRestartAlert();
}

void MCPConfigPage::configureCursor() {
    if (!merged(MCPClient::cursor)) return;
    configuredClients_.insert(MCPClient::cursor);
}

void MCPConfigPage::presentRestartAlert() {
    showRestartAlert_ = true;
    // An alert still open from an earlier pass is closed before the new one takes its place.
    if (restartAlert_) restartAlert_->close();
    auto* alert = new AlertDialogView(QStringLiteral("Configuration Complete"),
                                      QStringLiteral("Claude Desktop configuration updated and URL copied to clipboard. "
                                                     "Restart Claude Desktop for changes to take effect."),
                                      {QStringLiteral("Cancel"), QStringLiteral("Restart")}, this);
    alert->setObjectName(QStringLiteral("restartAlert"));
    connect(alert, &AlertDialogView::finished, this, [this](int button) {
        showRestartAlert_ = false;
        // Only the index equal to restartButton triggers a restart; any other result just clears
        // the flag.
        if (button == restartButton) restartClaudeDesktop();
    });
    restartAlert_ = alert;
    alert->present();
}

void MCPConfigPage::restartClaudeDesktop() {
    ClaudeDesktopRestart::terminateRunningInstances();
    // Reopening waits restartDelayMilliseconds after the running instances are terminated. A
    // failure to reopen is logged, not shown to the user.
    QTimer::singleShot(restartDelayMilliseconds, this, [] {
        if (auto error = ClaudeDesktopRestart::reopen())
            ComponentLogger::shared<"MCPConfigPage">().error("Failed to restart Claude Desktop: " + *error);
    });
}

void MCPConfigPage::openManualSetup() {
    // A click while manualSetup_ is set opens nothing new.
    if (manualSetup_) return;
    // The address is read once, here, so an open popover keeps the address it was built with, and
    // the popover is parented to the Manual Add button.
    manualSetup_ = new PopoverWindow(new ManualSetupPopover(serverURL()), manualAdd_);
    connect(manualSetup_, &PopoverWindow::closed, this, [this] {
        if (manualSetup_) manualSetup_->deleteLater();
    });
    manualSetup_->showAt(manualAdd_, PopoverWindow::Edge::top);
}

}  // namespace brimlet
