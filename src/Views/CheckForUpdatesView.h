#pragma once

#include "Views/StyledRowButton.h"

namespace brimlet {

class Updater;

// The "Check for Updates" row: asks the updater to check, enabled only while
// the updater can check (the flag arrives on the event loop, so the row can
// show disabled for a moment at first).
class CheckForUpdatesView : public StyledRowButton {
    Q_OBJECT

public:
    CheckForUpdatesView(Updater& updater, bool showTrailingIcon, std::shared_ptr<const ButtonStyle> style,
                        QWidget* parent = nullptr);

    bool canCheckForUpdates() const { return canCheckForUpdates_; }

private:
    void setCanCheck(bool canCheck);

    Updater& updater_;
    bool canCheckForUpdates_ = false;
};

}  // namespace brimlet
