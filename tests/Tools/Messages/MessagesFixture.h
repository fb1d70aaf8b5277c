#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Tools/Messages/MessagesTools.h"
#include "support/FixtureDatabase.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {

// A Messages database made in the test, with the tables and columns the
// messages tools read, and a MessagesTools value reading it.
class MessagesFixture : public ::testing::Test {
protected:
    MessagesFixture();

    // Returns the chat's row id.
    int addChat(const std::string& identifier, const std::optional<std::string>& displayName,
                const std::optional<std::string>& service = "iMessage");
    struct MessageRow {
        int chat;
        std::string text;
        std::string sentAt;  // "YYYY-MM-DD HH:MM:SS" UTC
        bool fromMe = false;
        bool read = true;
        std::optional<std::string> attachmentMimeType = std::nullopt;
        std::optional<std::string> attachmentFile = std::nullopt;
        std::optional<std::string> guid = std::nullopt;
    };
    // Returns the message's guid.
    std::string addMessage(const MessageRow& row);
    void execute(const std::string& sql) { database_.execute(sql); }

    TemporaryDirectory directory_;
    FixtureDatabase database_;
    MessagesTools tools_;

private:
    int chats_ = 0;
    int messages_ = 0;
    int attachments_ = 0;
};

}  // namespace brimlet::testing
