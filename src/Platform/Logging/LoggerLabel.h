#pragma once

#include <cstddef>

namespace brimlet {

// A text fixed at compile time that can stand as a template argument, as the
// label and line prefix of a shared logger do: ComponentLogger::shared<"MailTools">().
template <std::size_t size>
struct LoggerLabel {
    constexpr LoggerLabel(const char (&text)[size]) {
        for (std::size_t index = 0; index < size; ++index) characters[index] = text[index];
    }

    char characters[size];
};

}  // namespace brimlet
