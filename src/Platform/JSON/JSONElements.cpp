#include "Platform/JSON/JSONElements.h"

#include "Platform/JSON/JSONTextScan.h"

namespace brimlet {
namespace {

// A number, true, false or null starts with one of these.
bool startsScalar(char c) { return c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n'; }

// Characters after which a new element may start.
bool endsToken(char c) {
    return c == '[' || c == '{' || c == ',' || c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::size_t JSONElements::count(std::string_view text) {
    std::size_t elements = 0;
    JSONTextScan::each(text, [&elements](char c, char previous) {
        if (c == '"' || c == '[' || c == '{' || (startsScalar(c) && endsToken(previous))) ++elements;
        return true;
    });
    return elements;
}

}  // namespace brimlet
