#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace brimlet {

// The application's settings: a JSON object in one file, read at launch. Each
// change reads the file again and writes back, atomically, the file as it is
// then with only the changed key changed, so edits made by hand meanwhile
// stay (and are what the getters answer from then on); a symbolic link is
// written through to its target. A file that cannot be read as a JSON object
// is set aside (renamed) before the write, never overwritten; the write then
// starts from the settings known before.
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
    // Applies `edit` to the file as it is now and writes it back.
    void change(const std::function<void(nlohmann::json&)>& edit);
    bool setAside(const std::string& file) const;
    void save(const std::string& file) const;

    std::string path_;
    mutable std::mutex mutex_;
    std::unique_ptr<nlohmann::json> values_;  // always an object
};

}  // namespace brimlet
