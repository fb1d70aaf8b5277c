#pragma once

#include <memory>

#include <QWidget>

#include "Platform/Observation/ObservableObject.h"
#include "Views/Models/ServiceRowState.h"

class QLabel;

namespace brimlet {

class MCPServiceManager;
class FeatureManager;
class ServiceControl;
class ProgressSpinner;
class ToggleSwitch;

// The popover's service row: the service's state as a symbol and a word, the
// number of tools while it runs, a spinner while it starts or stops, and the
// switch that starts and stops it. It follows both managers and redraws on
// every change. A click anywhere on the row outside the switch (the chevron
// included) emits detailsToggled(); the root view owns the details flag.
class MCPServiceView : public QWidget {
    Q_OBJECT

public:
    MCPServiceView(MCPServiceManager& serviceManager, FeatureManager& featureManager, QWidget* parent = nullptr);
    // The same row whose switch drives another ServiceControl (for tests of the switch).
    MCPServiceView(MCPServiceManager& serviceManager, FeatureManager& featureManager,
                   std::shared_ptr<ServiceControl> control, QWidget* parent = nullptr);
    ~MCPServiceView() override;

    // Reads both managers again and shows the result.
    void refresh();
    // Shows `row`; refresh() calls it with the managers' values.
    void display(const ServiceRowState& row);
    const ServiceRowState& rowState() const { return row_; }

signals:
    void detailsToggled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    QWidget* makeBadge();

    MCPServiceManager& serviceManager_;
    FeatureManager& featureManager_;
    std::shared_ptr<ServiceControl> control_;
    ObservableObject::ObserverToken serviceObserver_ = 0;
    ObservableObject::ObserverToken featureObserver_ = 0;
    ServiceRowState row_;
    bool pressInside_ = false;

    QLabel* statusIcon_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* separator_ = nullptr;
    QLabel* toolCount_ = nullptr;
    ProgressSpinner* spinner_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
};

}  // namespace brimlet
