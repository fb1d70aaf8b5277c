#include "Platform/Defaults/UserDefaults.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/XDGPaths.h"
#include "Platform/JSON/JSONWriter.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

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
    std::ifstream file(path_);
    if (!file) return;
    std::stringstream buffer;
    buffer << file.rdbuf();
    auto parsed = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        unreadableFileOnDisk_ = true;
        ComponentLogger::shared<"UserDefaults">().warning("⚠️ Settings file " + path_ +
                                                          " is not a JSON object; using defaults");
        return;
    }
    *values_ = std::move(parsed);
}

void UserDefaults::persist() {
    if (unreadableFileOnDisk_) {
        auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
        std::string aside = path_ + ".unreadable-" + std::to_string(stamp);
        if (std::rename(path_.c_str(), aside.c_str()) == 0)
            ComponentLogger::shared<"UserDefaults">().warning("⚠️ Unreadable settings file kept as " + aside);
        unreadableFileOnDisk_ = false;
    }
    try {
        AtomicFileWriter::write(path_, JSONWriter::write(*values_, {.prettyPrinted = true, .escapeSlashes = false}) + "\n");
    } catch (const std::exception& error) {
        ComponentLogger::shared<"UserDefaults">().error(std::string("❌ Cannot save settings: ") + error.what());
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
    if (it->is_number()) return it->get<double>() != 0;
    if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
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
    (*values_)[key] = std::move(value);
    persist();
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_->erase(key);
    persist();
}

}  // namespace brimlet
