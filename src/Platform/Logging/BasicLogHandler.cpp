/*
 * Keeps the handler's own metadata and renders a record as its message followed by merged
 * key=value pairs.
 */
#include "Platform/Logging/BasicLogHandler.h"

namespace brimlet {

std::optional<std::string> BasicLogHandler::metadataValue(const std::string& key) const {
    auto it = metadata_.find(key);
    if (it == metadata_.end()) return std::nullopt;
    return it->second;
}

void BasicLogHandler::setMetadataValue(const std::string& key, std::optional<std::string> value) {
    if (value) metadata_[key] = std::move(*value);
    else metadata_.erase(key);
}

std::string BasicLogHandler::composeText(const std::string& message, const LogMetadata& recordMetadata) const {
    // With no metadata on either side the message is returned as is, without a copy of the map.
    if (metadata_.empty() && recordMetadata.empty()) return message;
    LogMetadata merged = metadata_;
    for (const auto& [key, value] : recordMetadata) merged[key] = value;
    std::string text = message;
    // Pairs come out in key order, as the map is sorted: "sent id=7 to=a".
    for (const auto& [key, value] : merged) text += " " + key + "=" + value;
    return text;
}

}  // namespace brimlet
