#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "Services/BrimletFeature.h"
#include "Views/Windows/PopoverWindow.h"

namespace brimlet {

class MiniSwitch;

// One feature on the onboarding's features page: its icon, name and
// description, a button that shows its tools, and its switch. The switch
// reports the user's change through `onToggle`; the page redraws the row.
class FeatureToggleRow : public QWidget {
    Q_OBJECT

public:
    FeatureToggleRow(BrimletFeature feature, bool isEnabled, std::function<void(bool)> onToggle,
                     QWidget* parent = nullptr);

    BrimletFeature feature() const { return feature_; }
    bool isEnabled() const;
    void setFeatureEnabled(bool enabled);
    bool showDetails() const { return showDetails_; }
    void toggleDetails();
    QWidget* infoButton() const { return infoButton_; }
    PopoverWindow* toolsPopover() const { return details_; }

private:
    BrimletFeature feature_;
    std::function<void(bool)> onToggle_;
    MiniSwitch* switch_;
    QWidget* infoButton_;
    QPointer<PopoverWindow> details_;
    bool showDetails_ = false;
};

}  // namespace brimlet
