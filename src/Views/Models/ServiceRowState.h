#pragma once

#include <set>
#include <vector>

#include <QString>

#include "Services/BrimletFeature.h"
#include "Services/ServiceState.h"
#include "Views/Style/ThemeColor.h"

namespace brimlet {

// Everything the service row shows for one service state and enabled set.
struct ServiceRowState {
    QString statusIcon;       // symbol name
    QString statusText;
    QString statusDetail;     // the error's reason, as the status's tooltip; else empty
    ThemeColor statusColor;
    bool showsToolCount = false;  // only while running
    long long totalToolsCount = 0;
    QString toolCountText;        // "11 tools" while running, else empty
    bool showsSpinner = false;    // while starting or stopping
    bool switchOn = false;        // exactly while running
    bool switchEnabled = true;    // not while starting or stopping

    // Computes the row. While running it also lists the enabled features in
    // display-name order and sums their catalogue counts, logging both trace
    // lines ("🔍 MCPServiceView ...") at debug level, the list first.
    static ServiceRowState make(const ServiceState& state, const std::set<BrimletFeature>& enabledFeatures);

    static std::vector<BrimletFeature> enabledFeaturesList(const std::set<BrimletFeature>& enabledFeatures);
    static long long totalToolsCountOf(const std::vector<BrimletFeature>& enabledFeaturesList);
};

}  // namespace brimlet
