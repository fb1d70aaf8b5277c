#pragma once

#include <QWidget>

namespace brimlet {

class MCPServiceManager;
class FeatureManager;

// The popover's service row: the service's state, the tool count while it
// runs, a spinner while it starts or stops, and the switch that starts and
// stops it. Using the row's details control emits detailsToggled().
class MCPServiceView : public QWidget {
    Q_OBJECT

public:
    MCPServiceView(MCPServiceManager& serviceManager, FeatureManager& featureManager, QWidget* parent = nullptr);
    ~MCPServiceView() override;

signals:
    void detailsToggled();

private:
    MCPServiceManager& serviceManager_;
    FeatureManager& featureManager_;
};

}  // namespace brimlet
