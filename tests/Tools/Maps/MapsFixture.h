#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Maps/MapKitTools.h"
#include "support/FakeWebService.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {

// The maps group over a local fake of the geocoding and routing services, a
// private permission record (location authorized always) and, by default, a
// fixed device position.
class MapsFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A group whose location manager has the given fixed position (none: ask
    // the desktop's location service, which the tests do not have).
    MapKitTools tools(std::optional<Coordinate> fixedPosition = Coordinate{52.52, 13.405}) const;
    ToolResult call(const std::string& tool, const ToolArguments& arguments = std::nullopt) const;
    static JSONValue json(const ToolResult& result);
    // A value as plain JSON, where 90 and 90.0 are the same number (the answer
    // writer drops a whole number's fraction, as JSON allows).
    static nlohmann::json plain(const JSONValue* value) { return value ? value->toJSON() : nlohmann::json(); }
    static nlohmann::json plain(const JSONValue& value) { return value.toJSON(); }
    void setLocationStatus(AuthorizationStatus status) const;

    // A Nominatim place object with a position and the given members.
    static std::string place(const std::string& name, double latitude, double longitude,
                             const std::string& members = "");
    // A Nominatim search answer of `count` numbered places.
    static std::string places(int count);

    FakeWebService service_;
    TemporaryDirectory directory_;
    std::unique_ptr<AuthorizationStore> authorization_;
};

}  // namespace brimlet::testing
