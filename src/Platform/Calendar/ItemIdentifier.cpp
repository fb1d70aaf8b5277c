/*
 * Builds and splits the store's identifiers. keyOf hashes any text to exactly 16 capital hex
 * digits, and forCalendar hashes a kind prefix joined with the folder name. make joins a calendar
 * identifier, '-', the UID's key and, when given, '-' and an occurrence. parse accepts only a key,
 * '-', a key, then either nothing or '-' and an occurrence text.
 */
#include "Platform/Calendar/ItemIdentifier.h"

#include <cstdint>
#include <cstdio>

namespace brimlet {
namespace {

constexpr size_t keyLength = 16;

// Only capital hex digits, the form "%016llX" writes.
bool isKey(std::string_view text) {
    if (text.size() != keyLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

bool isOccurrence(std::string_view text) {
    auto digits = [](std::string_view part) {
        for (char c : part)
            if (c < '0' || c > '9') return false;
        return true;
    };
    // A date "20240115" or a UTC stamp "20240115T083000Z"; only the digits and the 'T' and 'Z'
    // positions are checked, not whether the day exists.
    if (text.size() == 8) return digits(text);
    return text.size() == 16 && digits(text.substr(0, 8)) && text[8] == 'T' && digits(text.substr(9, 6)) &&
           text[15] == 'Z';
}

}  // namespace

std::string ItemIdentifier::keyOf(std::string_view text) {
    // FNV-1a, 64 bits: stable across runs and machines.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char buffer[keyLength + 1];
    // Zero-padded to exactly 16 digits, so every key has keyLength, which parse relies on.
    std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(hash));
    return buffer;
}

std::string ItemIdentifier::forCalendar(CalendarEntityType type, std::string_view folderName) {
    // The prefix keeps an event calendar and a reminder calendar with the same folder name on
    // different keys.
    std::string seed = type == CalendarEntityType::event ? "events/" : "reminders/";
    seed += folderName;
    return keyOf(seed);
}

std::string ItemIdentifier::make(const std::string& calendarIdentifier, std::string_view uid,
                                 const std::optional<std::string>& occurrence) {
    std::string identifier = calendarIdentifier + "-" + keyOf(uid);
    if (occurrence) identifier += "-" + *occurrence;
    return identifier;
}

std::optional<ItemIdentifier> ItemIdentifier::parse(std::string_view identifier) {
    // At least 33 characters: a key, '-', a key.
    if (identifier.size() < 2 * keyLength + 1 || identifier[keyLength] != '-') return std::nullopt;
    ItemIdentifier parts{std::string(identifier.substr(0, keyLength)),
                         std::string(identifier.substr(keyLength + 1, keyLength)), std::nullopt};
    if (!isKey(parts.calendarIdentifier) || !isKey(parts.itemKey)) return std::nullopt;
    std::string_view rest = identifier.substr(2 * keyLength + 1);
    if (rest.empty()) return parts;
    if (rest.front() != '-' || !isOccurrence(rest.substr(1))) return std::nullopt;
    parts.occurrence = std::string(rest.substr(1));
    return parts;
}

}  // namespace brimlet
