#pragma once

#include <QWidget>

#include "Services/BrimletFeature.h"

namespace brimlet {

// The tool list shown from the onboarding's feature rows: every catalogue
// row of the group (it does not scroll), 280 wide, ending with "N tools available".
class MCPToolsPopover : public QWidget {
    Q_OBJECT

public:
    explicit MCPToolsPopover(BrimletFeature feature, QWidget* parent = nullptr);

    BrimletFeature feature() const { return feature_; }

private:
    QWidget* makeEntry(std::string_view name, std::string_view description);

    BrimletFeature feature_;
};

}  // namespace brimlet
