#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/PermissionFlags.h"

namespace brimlet {

// What the permissions overview shows for a set of flags: the button's
// label and the rows of the status and request popovers. A stored refusal of
// music or location reads as such in both, with the way to ask again.
class PermissionRows {
public:
    enum class Tint { primary, secondary, orange, blue };

    struct ButtonLabel {
        bool statusVariant;  // fully granted: reports only
        std::string leadingSymbol;
        std::string title;
        std::string trailingText;
        std::optional<std::string> trailingSymbol;
    };

    struct StatusRow {
        std::string symbol;
        std::string title;
        bool granted;
        std::string statusText;
        std::string statusSymbol;
        Tint statusTint;
        bool opensFullDiskAccessPanel;  // pressing the row opens the help panel
        // A stored refusal: the row's "Request" asks about this service again.
        std::optional<AuthorizationService> asksAgain = std::nullopt;
    };

    struct RequestRow {
        std::string symbol;
        std::string title;
        std::optional<std::string> subtitle;
        bool granted;
        bool required;
        std::string statusText;
        Tint statusTextTint;
        std::string statusSymbol;
        Tint rowTint;
        bool isFullDiskAccessButton;  // the "Tap to configure" button
    };

    static ButtonLabel buttonLabel(const PermissionFlags& flags);
    static std::vector<StatusRow> statusRows(const PermissionFlags& flags);
    static std::vector<RequestRow> requestRows(const PermissionFlags& flags);
    static RequestRow permissionStatusRow(const std::string& icon, bool granted, bool required,
                                          const std::string& title, std::optional<std::string> subtitle);

    static const std::vector<std::string>& otherPermissionLines();
};

}  // namespace brimlet
