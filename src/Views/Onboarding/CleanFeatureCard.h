#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "Services/BrimletFeature.h"
#include "Views/Windows/PopoverWindow.h"

class QToolButton;

namespace brimlet {

class ToggleSwitch;


// The card of one feature group in the details panel: the group's icon,
// name and "N tools available", its switch and an info button that opens the
// group's tool list. The switch shows what the placer last passed; each
// change the user makes is handed to `onToggle` once, and the card never
// touches the feature set or the service itself.
class CleanFeatureCard : public QWidget {
    Q_OBJECT

public:
    CleanFeatureCard(BrimletFeature feature, bool isEnabled, std::function<void(bool)> onToggle,
                     QWidget* parent = nullptr);

    BrimletFeature feature() const { return feature_; }
    bool isFeatureEnabled() const { return isEnabled_; }
    // The placer's value at its next redraw.
    void setFeatureEnabled(bool isEnabled);
    bool showDetails() const { return showDetails_; }
    // What the info button does: flips showDetails, opening or closing the tool list.
    void toggleDetails();
    PopoverWindow* toolsPopover() const { return popover_; }
    QToolButton* infoButton() const { return infoButton_; }

private:
    void buildLayout();
    void setShowDetails(bool show);

    BrimletFeature feature_;
    bool isEnabled_;
    std::function<void(bool)> onToggle_;
    bool showDetails_ = false;
    ToggleSwitch* switch_ = nullptr;
    QToolButton* infoButton_ = nullptr;
    QPointer<PopoverWindow> popover_;
};

}  // namespace brimlet
