#pragma once

#include "Views/Controls/StyledRowButton.h"
#include "Views/Models/UpdateCheckActions.h"

class QLabel;

namespace brimlet {

// The "Check for Updates" row: asks the updater to check, enabled only while
// the updater can check (the flag arrives on the event loop, so the row can
// show disabled for a moment at first). Without a release feed the row says
// so instead of staying grey without a word.
class CheckForUpdatesView : public StyledRowButton {
    Q_OBJECT

public:
    CheckForUpdatesView(UpdateCheckActions updates, bool showTrailingIcon, std::shared_ptr<const ButtonStyle> style,
                        QWidget* parent = nullptr);

    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    // "No update feed configured", shown only when the build has no feed.
    QLabel* reasonLabel() const { return reason_; }

private:
    void setCanCheck(bool canCheck);

    UpdateCheckActions updates_;
    QLabel* reason_ = nullptr;
    bool canCheckForUpdates_ = false;
};

}  // namespace brimlet
