#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace brimlet {

// The application's settings: a JSON object in one file, read once and written
// back atomically after every change. A file that cannot be read as a JSON
// object is set aside (renamed) before the first write, never overwritten.
class UserDefaults {
public:
    explicit UserDefaults(std::string path);
    ~UserDefaults();

    // $XDG_CONFIG_HOME/app.zub.brimlet/defaults.json, created on first use.
    static UserDefaults& standard();

    const std::string& path() const { return path_; }

    // 0 when the key is absent or holds no number; a floating-point value is truncated.
    std::int64_t integerForKey(const std::string& key) const;
    // false when absent; numbers count as true when not zero.
    bool boolForKey(const std::string& key) const;
    // The value when it is an array made only of texts; nullopt otherwise.
    std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;
    std::optional<nlohmann::json> objectForKey(const std::string& key) const;
    size_t count() const;

    void set(const std::string& key, nlohmann::json value);
    void removeObject(const std::string& key);

private:
    void load();
    void persist();

    std::string path_;
    mutable std::mutex mutex_;
    std::unique_ptr<nlohmann::json> values_;  // always an object
    bool unreadableFileOnDisk_ = false;
};

}  // namespace brimlet
