#pragma once

#include <QWidget>

namespace brimlet {

class MCPServiceManager;
class FeatureManager;

// The popover's details page: one card per feature group with its switch,
// under a header with the back control, "Manual Guide" while the service runs
// and "All" while some group is off. The back control emits backRequested().
class MCPServiceDetailsView : public QWidget {
    Q_OBJECT

public:
    MCPServiceDetailsView(MCPServiceManager& serviceManager, FeatureManager& featureManager, QWidget* parent = nullptr);
    ~MCPServiceDetailsView() override;

signals:
    void backRequested();

private:
    MCPServiceManager& serviceManager_;
    FeatureManager& featureManager_;
};

}  // namespace brimlet
