#pragma once

#include <functional>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Platform/Privacy/PermissionFlags.h"
#include "Views/Windows/AlertDialogView.h"

namespace brimlet {

class AuthorizationModel;
class AuthorizationStore;
class AnchoredPopover;
class StyledRowButton;

// The permissions overview: a row button that sums up the permissions and a
// popover listing each one. Fully granted (calendars and reminders) it only
// reports; otherwise its button requests the missing permissions. The flags
// are read when it appears, when the application becomes active, and every
// 2 s while the popover shows. The Full Disk Access rows run
// `showFullDiskAccessHelp`.
class AuthorizationView : public QWidget {
    Q_OBJECT

public:
    static constexpr int refreshIntervalMilliseconds = 2000;

    AuthorizationView(AuthorizationStore& store, const std::string& privacyDatabasePath,
                      std::function<void()> showFullDiskAccessHelp = {}, QWidget* parent = nullptr);
    ~AuthorizationView() override;

    AuthorizationModel& model() const { return *model_; }
    StyledRowButton* button() const { return button_; }
    AnchoredPopover* popover() const { return popover_; }
    const QTimer& refreshTimer() const { return refreshTimer_; }
    // The alert that reports a refused request, while it shows.
    AlertDialogView* alert() const { return alert_; }

    // The popover's content for the current flags (status or request variant).
    QWidget* makePopoverContent() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildButton();
    void syncPopover();
    void buttonPressed();
    void refreshTick();
    void showAlert();

    std::function<void()> showFullDiskAccessHelp_;
    AuthorizationModel* model_;
    StyledRowButton* button_ = nullptr;
    AnchoredPopover* popover_;
    QTimer refreshTimer_;
    bool statusVariantShown_ = false;
    PermissionFlags shownFlags_;
    QPointer<AlertDialogView> alert_;
};

}  // namespace brimlet
