/*
 * Keeps references to the service and feature managers, which must outlive the view. Constructing
 * it adds no child widgets.
 */
#include "Views/MCPServiceView.h"

#include "Services/FeatureManager.h"
#include "Services/MCPServiceManager.h"

namespace brimlet {

MCPServiceView::MCPServiceView(MCPServiceManager& serviceManager, FeatureManager& featureManager, QWidget* parent)
    : QWidget(parent), serviceManager_(serviceManager), featureManager_(featureManager) {}

MCPServiceView::~MCPServiceView() = default;

}  // namespace brimlet
