#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/JSON/JSONValue.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Music/FakeMusicService.h"
#include "Tools/Music/FakeOutputVolume.h"
#include "Tools/Music/MusicKitTools.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {

// The music tool group over an in-memory player and output device, with the
// media library authorized in a private permission record.
class MusicToolsFixture : public ::testing::Test {
protected:
    MusicToolsFixture();

    ToolResult call(const std::string& tool, const ToolArguments& arguments = std::nullopt) const;
    // The JSON after an answer's headline line.
    static JSONValue answerJSON(const ToolResult& result);
    static std::string headline(const ToolResult& result);
    static Song song(const std::string& id, const std::string& title, const std::string& artist,
                     std::optional<std::string> album = std::nullopt, std::optional<double> duration = std::nullopt);
    static Album album(const std::string& id, const std::string& title, const std::string& artist,
                       std::int64_t trackCount = 10);

    TemporaryDirectory directory_;
    AuthorizationStore authorization_;
    std::shared_ptr<FakeMusicService> music_ = std::make_shared<FakeMusicService>();
    std::shared_ptr<FakeOutputVolume> volume_ = std::make_shared<FakeOutputVolume>();
    MusicKitTools tools_;
};

}  // namespace brimlet::testing
