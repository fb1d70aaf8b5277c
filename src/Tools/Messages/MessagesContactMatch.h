#pragma once

#include <string>

namespace brimlet {

// How well a chat matches a contact name, by the chat's stored display name
// and identifier (both compared lower-cased): an equal name scores highest, a
// name within the display name next, a name within the identifier after that;
// a one-to-one chat scores 0.1 above a group chat at each level (1.1, 0.9,
// 0.7, and 0.2 + 0.1 when nothing matches).
class MessagesContactMatch {
public:
    static double score(const std::string& name, const std::string& storedDisplayName,
                        const std::string& chatIdentifier, bool isGroup);
    // Whether a score says the chat holds the name (in its display name or
    // identifier); a chat that holds it nowhere is never a recipient.
    static bool isMatch(double score) { return score >= 0.6; }
    // The score in the shortest decimal form that reads back as the same
    // number, always with a fraction ("1.0", "1.1", "0.30000000000000004").
    static std::string scoreText(double score);
};

}  // namespace brimlet
