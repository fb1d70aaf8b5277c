/*
 * Scores a chat against a name using lower-cased equality or containment, and formats scores as
 * short decimal text.
 */
#include "Tools/Messages/MessagesContactMatch.h"

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/UnicodeCase.h"

namespace brimlet {

double MessagesContactMatch::score(const std::string& name, const std::string& storedDisplayName,
                                   const std::string& chatIdentifier, bool isGroup) {
    std::string n = UnicodeCase::lowercased(name);
    std::string d = UnicodeCase::lowercased(storedDisplayName);
    std::string i = UnicodeCase::lowercased(chatIdentifier);
    if (d == n) return isGroup ? 1.0 : 1.1;
    // An empty name is contained in every string. It therefore scores at least 0.8 here, and 1.0
    // or 1.1 when the display name is empty too.
    if (d.find(n) != std::string::npos) return isGroup ? 0.8 : 0.9;
    if (i.find(n) != std::string::npos) return isGroup ? 0.6 : 0.7;
    // In binary floating point, 0.2 + 0.1 is 0.30000000000000004, and scoreText shows it exactly
    // that way.
    double base = 0.2;
    return isGroup ? base : base + 0.1;
}

std::string MessagesContactMatch::scoreText(double score) { return DecimalText::shortestFraction(score); }

}  // namespace brimlet
