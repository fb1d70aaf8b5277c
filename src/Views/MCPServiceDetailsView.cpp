/*
 * Binds the view to the service and feature managers it is given and builds no child widgets. Both
 * managers are held by reference, so they must outlive the view.
 */
#include "Views/MCPServiceDetailsView.h"

#include "Services/FeatureManager.h"
#include "Services/MCPServiceManager.h"

namespace brimlet {

MCPServiceDetailsView::MCPServiceDetailsView(MCPServiceManager& serviceManager, FeatureManager& featureManager,
                                             QWidget* parent)
    : QWidget(parent), serviceManager_(serviceManager), featureManager_(featureManager) {}

MCPServiceDetailsView::~MCPServiceDetailsView() = default;

}  // namespace brimlet
