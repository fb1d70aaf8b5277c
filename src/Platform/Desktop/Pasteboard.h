#pragma once

#include <QString>

namespace brimlet {

// The desktop clipboard.
class Pasteboard {
public:
    static void copyText(const QString& text);
    static QString text();
};

}  // namespace brimlet
