#pragma once

#include <string>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// The "id" of a JSON-RPC message as parsed. Two ids are the same request when
// they are equal values of the same kind: 1 and "1" differ, true is not 1.
class RequestId {
public:
    RequestId() = default;
    explicit RequestId(JSONValue value);

    const JSONValue& value() const { return value_; }
    // An integer as its digits, a text unchanged, anything else as compact JSON.
    std::string printed() const;
    // A text that is equal exactly when two ids are the same request.
    const std::string& key() const { return key_; }

    bool operator==(const RequestId& other) const { return key_ == other.key_; }

private:
    JSONValue value_;
    std::string key_;
};

}  // namespace brimlet
