/*
 * Scores how closely a typed name matches a chat, ignoring case, and formats a score for log
 * lines.
 */
#include "Tools/MessagesContactMatch.h"

#include <charconv>

#include "Platform/Foundation/UnicodeCase.h"

namespace brimlet {

double MessagesContactMatch::score(const std::string& name, const std::string& storedDisplayName,
                                   const std::string& chatIdentifier, bool isGroup) {
    std::string n = UnicodeCase::lowercased(name);
    std::string d = UnicodeCase::lowercased(storedDisplayName);
    std::string i = UnicodeCase::lowercased(chatIdentifier);
    // Tiers from best: exact display name, name within the display name, name within the
    // identifier, then a floor. A non-group chat gets 0.1 more at each tier, so "ann" against "Ann
    // Lee" scores 0.9, or 0.8 for a group.
    if (d == n) return isGroup ? 1.0 : 1.1;
    if (d.find(n) != std::string::npos) return isGroup ? 0.8 : 0.9;
    if (i.find(n) != std::string::npos) return isGroup ? 0.6 : 0.7;
    double base = 0.2;
    return isGroup ? base : base + 0.1;
}

std::string MessagesContactMatch::scoreText(double score) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, score);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Adds ".0" unless the text holds a point, an exponent or an "n" (as in inf or nan), so 1.0
    // logs as "1.0".
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

}  // namespace brimlet
