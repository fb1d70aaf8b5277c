/*
 * Loads a zone from the system's TZif files and answers its UTC offset at any moment. named checks
 * the name, reads the file under /usr/share/zoneinfo and hands its bytes to fromTZif. fromTZif
 * reads the header through TZifReader and tzifHeaderOf, and skips the 32-bit block when a 64-bit
 * one follows. It keeps the change times, each change's type index, each type's offset and the
 * footer's POSIX rule. offsetAt binary-searches the change times and turns to the rule from the
 * last change on.
 */
#include "Platform/Foundation/SystemTimeZone.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace brimlet {
namespace {

constexpr std::string_view zoneDirectory = "/usr/share/zoneinfo/";
// The largest zone file the database holds is a few kilobytes.
constexpr std::uintmax_t largestZoneFile = 1 << 20;
// Offsets TZif allows: less than 26 hours either way.
constexpr long earliestOffset = -89999, latestOffset = 93599;

// Big-endian integers, bounds-checked, read from a position that moves on.
class TZifReader {
public:
    explicit TZifReader(std::string_view data) : data_(data) {}

    // True when `bytes` more bytes remain after the position.
    bool has(std::size_t bytes) const { return bytes <= data_.size() - at_; }
    void skip(std::size_t bytes) { at_ += bytes; }
    std::string_view rest() const { return data_.substr(at_); }
    std::int64_t integer(std::size_t bytes) {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < bytes; ++k) value = value << 8 | static_cast<unsigned char>(data_[at_ + k]);
        at_ += bytes;
        // Sign-extends integers shorter than 8 bytes from their top bit: the 4 bytes FF FF FF FF
        // give -1.
        if (bytes < 8 && (value >> (8 * bytes - 1)) != 0) return static_cast<std::int64_t>(value) - (std::int64_t(1) << (8 * bytes));
        return static_cast<std::int64_t>(value);
    }

private:
    std::string_view data_;
    std::size_t at_ = 0;
};

struct TZifCounts {
    char version = 0;
    std::size_t utcIndicators = 0, standardIndicators = 0, leapSeconds = 0, changes = 0, types = 0, characters = 0;

    // The bytes of the data block after the header, with times of
    // `timeSize` bytes.
    std::size_t blockSize(std::size_t timeSize) const {
        return changes * timeSize + changes + types * 6 + characters + leapSeconds * (timeSize + 4) +
               standardIndicators + utcIndicators;
    }
};

std::optional<TZifCounts> tzifHeaderOf(TZifReader& reader) {
    // The 44 bytes are the magic, a version byte, 15 unused bytes and six 4-byte counts; skip(20)
    // passes everything before the counts.
    if (!reader.has(44) || reader.rest().substr(0, 4) != "TZif") return std::nullopt;
    TZifCounts counts;
    counts.version = reader.rest()[4];
    reader.skip(20);
    for (std::size_t* count : {&counts.utcIndicators, &counts.standardIndicators, &counts.leapSeconds,
                               &counts.changes, &counts.types, &counts.characters}) {
        std::int64_t value = reader.integer(4);
        // Bounding each count keeps the products in blockSize far from overflowing.
        if (value < 0 || value > 1'000'000) return std::nullopt;
        *count = static_cast<std::size_t>(value);
    }
    // A file must name 1 to 256 types, since a change's type index is one byte. Each indicator
    // list is either absent or holds one entry per type.
    if (counts.types == 0 || counts.types > 256 || (counts.utcIndicators != 0 && counts.utcIndicators != counts.types) ||
        (counts.standardIndicators != 0 && counts.standardIndicators != counts.types))
        return std::nullopt;
    return counts;
}

}  // namespace

bool SystemTimeZone::isZoneName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
    for (std::size_t at = 0; at < name.size(); ++at) {
        char c = name[at];
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '+' || c == '-' || (c == '/' && name[at + 1] != '/');
        if (!allowed) return false;
    }
    return true;
}

std::optional<SystemTimeZone> SystemTimeZone::named(std::string_view name) {
    if (!isZoneName(name)) return std::nullopt;
    std::filesystem::path path = std::string(zoneDirectory) + std::string(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    auto size = std::filesystem::file_size(path, error);
    if (error || size > largestZoneFile) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A read that stopped early for any reason other than end of file gives none.
    if (!file.good() && !file.eof()) return std::nullopt;
    return fromTZif(data);
}

std::optional<SystemTimeZone> SystemTimeZone::fromTZif(std::string_view data) {
    TZifReader reader(data);
    auto counts = tzifHeaderOf(reader);
    if (!counts) return std::nullopt;
    std::size_t timeSize = 4;
    // Version 1 files carry the byte 0 here, which sorts below '2'.
    if (counts->version >= '2') {
        // The first block holds 32-bit times for older readers; the second,
        // after a header of its own, the 64-bit ones and then the rule.
        if (!reader.has(counts->blockSize(4))) return std::nullopt;
        reader.skip(counts->blockSize(4));
        counts = tzifHeaderOf(reader);
        if (!counts) return std::nullopt;
        timeSize = 8;
    }
    // Files listing leap seconds are refused, and the whole block must be present before the reads
    // below, which check no bounds.
    if (counts->leapSeconds != 0 || !reader.has(counts->blockSize(timeSize))) return std::nullopt;
    SystemTimeZone zone;
    for (std::size_t k = 0; k < counts->changes; ++k) {
        std::int64_t at = reader.integer(timeSize);
        // Change times must strictly increase, as the binary search in offsetAt needs.
        if (!zone.changes_.empty() && at <= zone.changes_.back()) return std::nullopt;
        zone.changes_.push_back(at);
    }
    for (std::size_t k = 0; k < counts->changes; ++k) {
        // The mask undoes the sign extension of a one-byte read, so index 255 stays 255.
        auto type = static_cast<std::size_t>(reader.integer(1) & 0xFF);
        if (type >= counts->types) return std::nullopt;
        zone.typeFrom_.push_back(static_cast<std::uint8_t>(type));
    }
    for (std::size_t k = 0; k < counts->types; ++k) {
        std::int64_t offset = reader.integer(4);
        if (offset < earliestOffset || offset > latestOffset) return std::nullopt;
        zone.offsets_.push_back(static_cast<long>(offset));
        reader.skip(2);  // whether it is summer time, and its abbreviation
    }
    // The abbreviation text and both indicator lists go unused.
    reader.skip(counts->characters + counts->standardIndicators + counts->utcIndicators);
    if (timeSize == 8) {
        std::string_view footer = reader.rest();
        // The footer is the rule between two newlines; an empty rule is allowed and leaves after_
        // empty.
        if (footer.size() < 2 || footer.front() != '\n') return std::nullopt;
        std::size_t end = footer.find('\n', 1);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view rule = footer.substr(1, end - 1);
        if (!rule.empty()) {
            zone.after_ = PosixTimeZoneRule::parse(rule);
            if (!zone.after_) return std::nullopt;
        }
    }
    return zone;
}

// Before the first change the first type holds; from the last change on,
// the rule (or, without one, the last change's type).
long SystemTimeZone::offsetAt(std::chrono::sys_seconds moment) const {
    std::int64_t at = moment.time_since_epoch().count();
    if (changes_.empty()) return after_ ? after_->offsetAt(moment) : offsets_.front();
    if (at < changes_.front()) return offsets_.front();
    if (at >= changes_.back() && after_) return after_->offsetAt(moment);
    // upper_bound finds the first change after the moment, so the one before it is in effect. With
    // changes at 100 and 200 and a moment of 150, the first change's type applies.
    auto next = std::upper_bound(changes_.begin(), changes_.end(), at);
    return offsets_[typeFrom_[static_cast<std::size_t>(next - changes_.begin()) - 1]];
}

}  // namespace brimlet
