#pragma once

#include <QString>

namespace brimlet {

// Opens addresses in the user's default applications.
class Workspace {
public:
    // Builds a URL from the text and opens it; a text that is no valid
    // absolute URL opens nothing and answers false.
    static bool openURL(const QString& text);
    static bool isOpenableURL(const QString& text);
};

}  // namespace brimlet
