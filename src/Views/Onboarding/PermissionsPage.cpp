/*
 * Lists the permissions the chosen features need and lets the user grant each one. flags_ holds
 * the last state read; checkPermissions rereads it and rebuilds every row only when something
 * differed, and requiredPermissions turns the flags into items whose request callbacks write
 * answers back into flags_. Showing the page reads at once and restarts the 2-second recheck,
 * which stops once all listed items are granted; asking for Full Disk Access starts a separate,
 * faster watch.
 */
#include "Views/Onboarding/PermissionsPage.h"


#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/Privacy/PermissionChecks.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Onboarding/OnboardingButtons.h"
#include "Views/Onboarding/OnboardingPageHeader.h"
#include "Views/Onboarding/PermissionRow.h"
#include "Views/Style/ThinScrollBars.h"

namespace brimlet {
PermissionsPage::PermissionsPage(std::set<BrimletFeature> enabledFeatures, std::function<void()> onNext,
                                 std::function<void()> onBack, Environment environment, QWidget* parent)
    : QWidget(parent),
      enabledFeatures_(std::move(enabledFeatures)),
      onNext_(std::move(onNext)),
      onBack_(std::move(onBack)),
      environment_(std::move(environment)),
      recheck_(new QTimer(this)) {
    setObjectName(QStringLiteral("PermissionsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    header_ = new OnboardingPageHeader(QStringLiteral("Grant Permissions"), QString(), this);
    column->addWidget(header_);

    // No parent yet: setWidget hands the list to the scroll area.
    auto* list = new QWidget();
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(48, 0, 48, 0);
    rows_->setSpacing(12);
    // Rows stack from the top instead of spreading over the visible height.
    rows_->setAlignment(Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    // A transparent viewport lets the page's own background show behind the rows.
    scroll->viewport()->setAutoFillBackground(false);
    ThinScrollBars::apply(scroll);
    column->addWidget(scroll, 1);

    column->addLayout(OnboardingButtons::backAndContinueFooter(onBack_, onNext_, 16, this));

    recheck_->setInterval(recheckIntervalMilliseconds);
    connect(recheck_, &QTimer::timeout, this, [this] {
        checkPermissions();
        const auto items = requiredPermissions();
        // Rereads before testing, so the stop sees the newest state; the timer is started again on
        // every show.
        if (std::all_of(items.begin(), items.end(), [](const Item& item) { return item.isGranted; })) recheck_->stop();
    });
    // The first rows come from flags_ as constructed; the read on show replaces them.
    rebuildRows();
}

std::vector<PermissionsPage::Item> PermissionsPage::requiredPermissions() {
    // Calendar and Reminders are listed always; each item copies the flags' current values, while
    // its request lambda names the flags_ fields the answer goes to.
    std::vector<Item> items{
        {QStringLiteral("calendar"), QStringLiteral("Calendar"), flags_.calendarAuthorized, flags_.calendarRefused,
         [this] {
             requestStoreAccess(static_cast<int>(AuthorizationService::calendars), flags_.calendarAuthorized,
                                flags_.calendarRefused);
         }},
        {QStringLiteral("checklist.rtl"), QStringLiteral("Reminders"), flags_.reminderAuthorized, flags_.reminderRefused,
         [this] {
             requestStoreAccess(static_cast<int>(AuthorizationService::reminders), flags_.reminderAuthorized,
                                flags_.reminderRefused);
         }},
    };
    if (enabledFeatures_.count(BrimletFeature::music))
        items.push_back({QStringLiteral("music.note"), QStringLiteral("Apple Music"), flags_.musicAuthorized,
                         flags_.musicRefused, [this] {
                             requestStoreAccess(static_cast<int>(AuthorizationService::mediaLibrary),
                                                flags_.musicAuthorized, flags_.musicRefused);
                         }});
    // Location is asked when a tool first needs it; once refused, its row is
    // the way back, and it stays for the page's life (granted, it reads so).
    if (showsLocation_)
        items.push_back({QStringLiteral("location.fill"), QStringLiteral("Location"), flags_.locationAuthorized,
                         flags_.locationRefused, [this] {
                             requestStoreAccess(static_cast<int>(AuthorizationService::location),
                                                flags_.locationAuthorized, flags_.locationRefused);
                         }});
    // Full Disk Access has no refused state, so its row never reads as refused.
    if (enabledFeatures_.count(BrimletFeature::notes) || enabledFeatures_.count(BrimletFeature::messages))
        items.push_back({QStringLiteral("internaldrive"), QStringLiteral("Full Disk Access"), flags_.fullDiskAccessGranted,
                         false, [this] { requestFullDiskAccess(); }});
    return items;
}

void PermissionsPage::checkPermissions() {
    const PermissionFlags read = PermissionChecks::read(environment_.store, environment_.privacyDatabasePath);
    // Rows are rebuilt only when a state changed, so a tick never disturbs a click.
    if (read == flags_) return;
    flags_ = read;
    // Once location is seen refused its row stays: showsLocation_ is never cleared, even after a
    // grant.
    showsLocation_ = showsLocation_ || flags_.locationRefused;
    rebuildRows();
}

bool PermissionsPage::isRecheckRunning() const { return recheck_->isActive(); }

void PermissionsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reads right away instead of waiting 2 s for the first tick; start restarts a timer that is
    // already running.
    checkPermissions();
    startRecheckTimer();
}

void PermissionsPage::startRecheckTimer() { recheck_->start(); }

void PermissionsPage::rebuildRows() {
    // takeAt returns null once the layout is empty, ending the loop; each row widget is deleted
    // along with its item.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto items = requiredPermissions();
    // With music and notes enabled and location not shown, the items are Calendar, Reminders,
    // Apple Music and Full Disk Access, so the subtitle reads "4 permissions needed for selected
    // features".
    header_->setSubtitle(QString::number(items.size()) + QStringLiteral(" permissions needed for selected features"));
    for (const auto& item : items)
        rows_->addWidget(new PermissionRow(item.icon, item.title, item.isGranted, item.isRefused, item.request));
}

void PermissionsPage::requestStoreAccess(int service, bool& grantedState, bool& refusedState) {
    // Asking may show a dialog and wait for the answer, so it runs off the
    // GUI thread; the answer comes back here.
    QPointer<PermissionsPage> page(this);
    // These pointers into flags_ are written only on the GUI thread, after the guard has confirmed
    // the page still exists.
    bool* state = &grantedState;
    bool* refused = &refusedState;
    AuthorizationStore* store = &environment_.store;
    BackgroundWork::shared().start([page, state, refused, store, service](const std::atomic<bool>&) {
        const auto which = static_cast<AuthorizationService>(service);
        // The user's own click: a refusal is asked about again.
        const AuthorizationStatus status = store->requestAccess(which, AuthorizationStore::Asker::user);
        const bool answer = PermissionChecks::countsAsGranted(which, status);
        const bool refusal = PermissionChecks::isRefusal(which, status);
        // A queued call on the application object brings the answer back to the GUI thread.
        QMetaObject::invokeMethod(qApp, [page, state, refused, answer, refusal] {
            if (!page) return;
            *state = answer;
            *refused = refusal;
            // The new rows read the written flags_; the next check rebuilds only if the system's
            // reading differs from this answer.
            page->rebuildRows();
        }, Qt::QueuedConnection);
    });
}

void PermissionsPage::requestFullDiskAccess() {
    // The help opens on the next event-loop turn, after the click that asked for it has returned.
    if (environment_.showFullDiskAccessHelp) QTimer::singleShot(0, this, environment_.showFullDiskAccessHelp);
    auto* watch = new QTimer(this);
    // Shared by the lambda's copies; 60 ticks at 500 ms give a 30-second watch, cut short once
    // access is granted.
    auto ticks = std::make_shared<int>(0);
    watch->setInterval(watchIntervalMilliseconds);
    connect(watch, &QTimer::timeout, this, [this, watch, ticks] {
        ++*ticks;
        checkPermissions();
        if (flags_.fullDiskAccessGranted || *ticks >= watchTicks) watch->deleteLater();
    });
    watch->start();
}

}  // namespace brimlet
