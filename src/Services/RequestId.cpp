#include "Services/RequestId.h"

namespace brimlet {

RequestId::RequestId(JSONValue value) : value_(std::move(value)) {
    // The compact JSON text keeps kinds apart: "1" vs 1 vs 1.0 vs true.
    key_ = value_.description();
}

std::string RequestId::printed() const {
    if (const std::string* text = value_.stringValue()) return *text;
    return value_.description();
}

}  // namespace brimlet
