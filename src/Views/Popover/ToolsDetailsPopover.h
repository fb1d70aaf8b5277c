#pragma once

#include <QWidget>

#include "Services/BrimletFeature.h"

namespace brimlet {

// The scrollable list of a feature group's tools, opened from its card: the
// group's icon, name and "N tools total", then one entry per catalogue row
// (name and short description cut at two lines), scrolling beyond 280 high.
class ToolsDetailsPopover : public QWidget {
    Q_OBJECT

public:
    explicit ToolsDetailsPopover(BrimletFeature feature, QWidget* parent = nullptr);

    BrimletFeature feature() const { return feature_; }

    static constexpr int maximumListHeight = 280;

private:
    QWidget* makeHeader();
    QWidget* makeList();

    BrimletFeature feature_;
};

}  // namespace brimlet
