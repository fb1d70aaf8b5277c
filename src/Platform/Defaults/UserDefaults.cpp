/*
 * Keeps the settings as one JSON object, both in memory and in a file. The constructor loads the
 * file once, and the getters read only the in-memory copy under the mutex. set and removeObject
 * hold the same mutex through change, which rereads the file, applies the edit, swaps the result
 * in and saves it atomically, so concurrent writers go one at a time.
 */
#include "Platform/Defaults/UserDefaults.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/XDGPaths.h"
#include "Platform/JSON/JSONWriter.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

namespace {

enum class FileState { missing, unreadable, object };

const ComponentLogger& logger() { return ComponentLogger::shared<"UserDefaults">(); }

// Reads the settings file as it is now; `object` gets its content when it is a JSON object.
FileState readSettings(const std::string& path, nlohmann::json& object) {
    // A missing file is not an error: settings start empty and nothing is logged. Any other
    // failure to stat, open or read the file counts as unreadable.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return FileState::missing;
    std::ifstream file(path, std::ios::binary);
    if (error || !file) return FileState::unreadable;
    std::stringstream buffer;
    buffer << file.rdbuf();
    if (file.bad()) return FileState::unreadable;
    // Parsed without exceptions. A syntax error, or any value that is not an object (such as an
    // array), leaves `object` untouched.
    auto parsed = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return FileState::unreadable;
    object = std::move(parsed);
    return FileState::object;
}

}  // namespace

UserDefaults::UserDefaults(std::string path)
    : path_(std::move(path)), values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
    load();
}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    static UserDefaults instance(XDGPaths::appConfigDirectory() + "/defaults.json");
    return instance;
}

void UserDefaults::load() {
    // On any failure values_ keeps the empty object the constructor gave it; only an unreadable
    // file is logged.
    if (readSettings(path_, *values_) == FileState::unreadable)
        logger().warning("⚠️ Settings file " + path_ + " is not a JSON object; using defaults");
}

void UserDefaults::change(const std::function<void(nlohmann::json&)>& edit) {
    // A dotfiles link stays a link: its target is read and replaced.
    const std::optional<std::string> target = AtomicFileWriter::writeTarget(path_);
    // With no target, the edit still applies in memory, so the getters see it, but nothing reaches
    // disk.
    if (!target) {
        edit(*values_);
        logger().error("❌ Cannot save settings: " + path_ + " is a link that leads nowhere");
        return;
    }
    // Starting from an empty object means that a file which vanished since launch is recreated
    // holding only the edited key.
    nlohmann::json settings = nlohmann::json::object();
    if (readSettings(*target, settings) == FileState::unreadable) {
        // Never overwritten: kept aside, and the settings known before are written.
        const bool keptAside = setAside(*target);
        // The edit goes to the in-memory settings instead. They are written only if the bad file
        // was moved out of the way, so it is never overwritten.
        edit(*values_);
        if (keptAside) save(*target);
        return;
    }
    edit(settings);
    *values_ = std::move(settings);
    save(*target);
}

bool UserDefaults::setAside(const std::string& file) const {
    // The kept copy is suffixed with the whole seconds since the epoch.
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    std::string aside = file + ".unreadable-" + std::to_string(stamp);
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        logger().error("❌ Cannot save settings: the unreadable settings file " + file + " cannot be kept as " +
                       aside + ": " + std::strerror(errno));
        return false;
    }
    logger().warning("⚠️ Unreadable settings file kept as " + aside);
    return true;
}

void UserDefaults::save(const std::string& file) const {
    try {
        // Failures are logged, not thrown, so a change that cannot be saved still leaves the
        // in-memory value changed.
        AtomicFileWriter::write(file, JSONWriter::write(*values_, {.prettyPrinted = true, .escapeSlashes = false}) + "\n");
    } catch (const std::exception& error) {
        logger().error(std::string("❌ Cannot save settings: ") + error.what());
    }
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_->find(key);
    if (it == values_->end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_unsigned()) return static_cast<std::int64_t>(it->get<std::uint64_t>());
    if (it->is_number_float()) {
        double value = it->get<double>();
        // The range check keeps the cast defined. Values beyond int64's range (about ±9.22e18) and
        // NaN, which fails both comparisons, give 0.
        if (!(value > -9.2e18 && value < 9.2e18)) return 0;
        return static_cast<std::int64_t>(value);
    }
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_->find(key);
    if (it == values_->end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    // Any number is read as a double, so 0.5 counts as true, and 0 or 0.0 as false.
    if (it->is_number()) return it->get<double>() != 0;
    if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        // Only these three spellings are true; "yes" or "True" give false.
        return text == "YES" || text == "true" || text == "1";
    }
    return false;
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_->find(key);
    if (it == values_->end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> result;
    for (const auto& element : *it) {
        // One element that is not a text voids the whole array rather than being skipped.
        if (!element.is_string()) return std::nullopt;
        result.push_back(element.get<std::string>());
    }
    return result;
}

std::optional<nlohmann::json> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_->find(key);
    if (it == values_->end()) return std::nullopt;
    return *it;
}

size_t UserDefaults::count() const {
    std::lock_guard lock(mutex_);
    return values_->size();
}

void UserDefaults::set(const std::string& key, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    // The mutex is held across the file read and write inside change, so two sets never interleave
    // their read-modify-write.
    change([&](nlohmann::json& settings) { settings[key] = std::move(value); });
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    change([&](nlohmann::json& settings) { settings.erase(key); });
}

}  // namespace brimlet
