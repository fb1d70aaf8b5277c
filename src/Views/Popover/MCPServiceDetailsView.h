#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/Observation/ObservableObject.h"

class QScrollArea;
class QParallelAnimationGroup;

namespace brimlet {

class MCPServiceManager;
class FeatureManager;
class ServiceControl;
class CleanFeatureCard;
class MCPURLCopyButton;
class StyledButton;

// The popover's details page: one card per feature group, in case order,
// each with its switch, scrolling under a header bar that holds the back
// control, "Manual Guide" while the service runs and "All" while some group
// is off. A card's switch saves the feature set and restarts a running
// service; "All" enables every group without a restart. The back control
// emits backRequested(); the root view owns the details flag.
class MCPServiceDetailsView : public QWidget {
    Q_OBJECT

public:
    MCPServiceDetailsView(MCPServiceManager& serviceManager, FeatureManager& featureManager, QWidget* parent = nullptr);
    // The same page over another ServiceControl (for tests of the restart flow).
    MCPServiceDetailsView(MCPServiceManager& serviceManager, FeatureManager& featureManager,
                          std::shared_ptr<ServiceControl> control, QWidget* parent = nullptr);
    ~MCPServiceDetailsView() override;

    static constexpr int pageHeight = 360;

    void refresh();
    const std::vector<CleanFeatureCard*>& cards() const { return cards_; }
    QWidget* backButton() const { return backButton_; }
    MCPURLCopyButton* manualGuideButton() const { return manualGuideButton_; }
    StyledButton* allButton() const { return allButton_; }
    bool appearAnimation() const { return appearAnimation_; }
    bool isAppearAnimationRunning() const;

signals:
    void backRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    QWidget* makeHeader();
    QWidget* makeBackButton(QWidget* parent);
    StyledButton* makeAllButton(QWidget* parent);
    void layoutHeader();
    void setAppearAnimation(bool appear);

    MCPServiceManager& serviceManager_;
    FeatureManager& featureManager_;
    std::shared_ptr<ServiceControl> control_;
    ObservableObject::ObserverToken serviceObserver_ = 0;
    ObservableObject::ObserverToken featureObserver_ = 0;
    bool appearAnimation_ = false;

    QScrollArea* scroll_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* backButton_ = nullptr;
    MCPURLCopyButton* manualGuideButton_ = nullptr;
    QWidget* manualGuideSlot_ = nullptr;
    StyledButton* allButton_ = nullptr;
    QWidget* allSlot_ = nullptr;
    std::vector<CleanFeatureCard*> cards_;
    QParallelAnimationGroup* entrance_ = nullptr;
};

}  // namespace brimlet
