/*
 * Keeps the permission record as a JSON object file that is read again at every query under the
 * store's mutex and rewritten one entry at a time. Missing, non-string or unknown values read as
 * notDetermined. request checks whether the asker may ask, calls the installed prompter outside
 * the lock, and records a given answer through setStatus. The mutex orders this process's reads
 * and writes of the file and guards both installed callbacks, which are copied under it and called
 * after it is released.
 */
#include "Platform/Privacy/AuthorizationStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/XDGPaths.h"
#include "Platform/JSON/JSONWriter.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Privacy/PermissionChecks.h"

namespace brimlet {
namespace {

// One table serves both directions of the conversion, so a status's word here is the word written
// to and read from the file.
constexpr std::pair<AuthorizationStatus, std::string_view> statusWords[] = {
    {AuthorizationStatus::notDetermined, "notDetermined"},
    {AuthorizationStatus::restricted, "restricted"},
    {AuthorizationStatus::denied, "denied"},
    {AuthorizationStatus::fullAccess, "fullAccess"},
    {AuthorizationStatus::writeOnly, "writeOnly"},
    {AuthorizationStatus::authorizedAlways, "authorizedAlways"},
    {AuthorizationStatus::authorizedWhenInUse, "authorizedWhenInUse"},
    {AuthorizationStatus::authorized, "authorized"},
};

// Reads the file as a JSON object (an empty one when there is no file);
// nullopt when it exists but cannot be read as one.
std::optional<nlohmann::json> readObject(const std::string& path) {
    std::error_code error;
    // A missing file reads as an empty object, so every service is notDetermined and the first
    // setStatus creates the file.
    if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found)
        return nlohmann::json::object();
    std::ifstream file(path);
    if (error || !file) return std::nullopt;
    std::stringstream buffer;
    buffer << file.rdbuf();
    if (file.bad()) return std::nullopt;
    // Parsing without exceptions yields a discarded value on bad JSON. Valid JSON whose top level
    // is an array or a number is refused as well.
    auto parsed = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

constexpr AuthorizationService allServices[] = {AuthorizationService::calendars, AuthorizationService::reminders,
                                                AuthorizationService::location, AuthorizationService::mediaLibrary};

// The service's status in the file's object (none: the file is not one).
AuthorizationStatus statusIn(const std::optional<nlohmann::json>& object, AuthorizationService service) {
    // An unreadable file counts as undetermined for every service. So does a value such as
    // {"calendars": 3} or {"calendars": "maybe"}.
    if (!object) return AuthorizationStatus::notDetermined;
    auto it = object->find(std::string(toString(service)));
    if (it == object->end() || !it->is_string()) return AuthorizationStatus::notDetermined;
    return authorizationStatusFromString(it->get<std::string>()).value_or(AuthorizationStatus::notDetermined);
}

// Whether a request may put the question: always while undetermined; after
// a refusal (or a partial grant) only when the user asks.
bool mayAsk(AuthorizationService service, AuthorizationStatus current, AuthorizationStore::Asker asker) {
    // For calendars, a tool asks only at notDetermined. The user may also ask at denied or
    // writeOnly, but never at restricted or fullAccess.
    if (current == AuthorizationStatus::notDetermined) return true;
    return asker == AuthorizationStore::Asker::user && current != AuthorizationStatus::restricted &&
           !PermissionChecks::countsAsGranted(service, current);
}

}  // namespace

std::string_view toString(AuthorizationStatus status) {
    for (const auto& [value, word] : statusWords)
        if (value == status) return word;
    // Reached only for a value outside the enumerators.
    return "notDetermined";
}

std::optional<AuthorizationStatus> authorizationStatusFromString(std::string_view text) {
    for (const auto& [value, word] : statusWords)
        if (word == text) return value;
    return std::nullopt;
}

std::string_view toString(AuthorizationService service) {
    switch (service) {
    case AuthorizationService::calendars: return "calendars";
    case AuthorizationService::reminders: return "reminders";
    case AuthorizationService::location: return "location";
    case AuthorizationService::mediaLibrary: return "mediaLibrary";
    }
    return "calendars";
}

AuthorizationStore::AuthorizationStore(std::string path) : path_(std::move(path)) {}

AuthorizationStore& AuthorizationStore::shared() {
    // Built on the first call, using the config directory as it is then; later calls share that
    // instance.
    static AuthorizationStore instance(XDGPaths::appConfigDirectory() + "/permissions.json");
    return instance;
}

AuthorizationStatus AuthorizationStore::status(AuthorizationService service) const {
    std::lock_guard lock(mutex_);
    return statusIn(readObject(path_), service);
}

std::map<AuthorizationService, AuthorizationStatus> AuthorizationStore::statuses() const {
    std::lock_guard lock(mutex_);
    // One reading covers all four services, so the map cannot mix two versions of the file.
    const auto object = readObject(path_);
    std::map<AuthorizationService, AuthorizationStatus> found;
    for (auto service : allServices) found[service] = statusIn(object, service);
    return found;
}

void AuthorizationStore::setStatus(AuthorizationService service, AuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    // A dotfiles link stays a link: its target is read and replaced.
    const std::optional<std::string> target = AtomicFileWriter::writeTarget(path_);
    if (!target) {
        ComponentLogger::shared<"AuthorizationStore">().error("❌ Cannot save permissions: " + path_ +
                                                              " is a link that leads nowhere");
        return;
    }
    // The link's target, not the link, is read, so the entry is merged into what the file really
    // holds.
    auto object = readObject(*target);
    if (!object) {
        // Never overwrite a file we cannot read: the user's own edits stay.
        ComponentLogger::shared<"AuthorizationStore">().error("❌ Permissions file " + path_ +
                                                              " is not a JSON object; not changed");
        return;
    }
    (*object)[std::string(toString(service))] = std::string(toString(status));
    try {
        AtomicFileWriter::write(*target, JSONWriter::write(*object, {.prettyPrinted = true, .escapeSlashes = false}) + "\n", 0600);
    } catch (const std::exception& error) {
        ComponentLogger::shared<"AuthorizationStore">().error(std::string("❌ Cannot save permissions: ") +
                                                              error.what());
    }
}

AuthorizationStatus AuthorizationStore::requestAccess(AuthorizationService service, Asker asker) {
    return request(service, asker).status;
}

AuthorizationStore::RequestOutcome AuthorizationStore::request(AuthorizationService service, Asker asker) {
    // status takes and releases the lock itself; holding the lock here would deadlock on the
    // non-recursive mutex.
    AuthorizationStatus current = status(service);
    if (!mayAsk(service, current, asker)) return {current};
    ConsentPrompter prompter;
    {
        std::lock_guard lock(mutex_);
        // The prompter is copied here and called after the lock is released, because it may wait
        // for the user and setStatus must lock again to record the answer.
        prompter = prompter_;
    }
    // With no prompter installed nothing was asked, so the outcome is not marked unanswered.
    if (!prompter) return {current};
    auto answer = prompter(service, asker);
    if (!answer) return {current, true};
    setStatus(service, *answer);
    return {*answer};
}

void AuthorizationStore::setConsentPrompter(ConsentPrompter prompter) {
    std::lock_guard lock(mutex_);
    prompter_ = std::move(prompter);
}

void AuthorizationStore::setToolWaitRelease(ToolWaitRelease release) {
    std::lock_guard lock(mutex_);
    toolWaitRelease_ = std::move(release);
}

void AuthorizationStore::releaseToolWaits(bool released) {
    ToolWaitRelease release;
    {
        std::lock_guard lock(mutex_);
        release = toolWaitRelease_;
    }
    // Called outside the lock, so the callback may itself use the store.
    if (release) release(released);
}

}  // namespace brimlet
