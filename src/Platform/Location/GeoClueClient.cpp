/*
 * Finds the device's position by asking the GeoClue2 service over the system D-Bus through sd-bus.
 * locateOnce opens a bus, gets a client object from the manager, names it, sets its accuracy level
 * and starts it. It then polls the client's Location property until that property points at a
 * location object, reads that object's properties and stops the client. locate runs this through
 * flight_ with the timeout, while isAvailable only reads the manager's available accuracy level.
 * Failures are raised as DomainError carrying the negative sd-bus result.
 */
#include "Platform/Location/GeoClueClient.h"

#include <cfloat>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <systemd/sd-bus.h>

#include "Platform/Foundation/DomainError.h"

namespace brimlet {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* domain = "CoreLocation";
constexpr const char* service = "org.freedesktop.GeoClue2";
constexpr const char* managerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* managerInterface = "org.freedesktop.GeoClue2.Manager";
constexpr const char* clientInterface = "org.freedesktop.GeoClue2.Client";
constexpr const char* locationInterface = "org.freedesktop.GeoClue2.Location";
constexpr const char* desktopId = "app.zub.brimlet";
constexpr unsigned exactAccuracy = 8;
constexpr auto pollInterval = std::chrono::milliseconds(200);

struct BusDeleter {
    // Flushes queued messages before closing the connection and dropping the reference.
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageDeleter {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusDeleter>;
using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;

// An sd-bus error that is freed when it goes.
struct BusError {
    sd_bus_error value = SD_BUS_ERROR_NULL;
    // sd_bus_error_free accepts an unset error, so the destructor runs whether or not a call
    // filled the error in.
    ~BusError() { sd_bus_error_free(&value); }
    std::string describe(int result) const {
        // The reply error's own message is preferred; otherwise the negative errno result is
        // described with strerror.
        if (value.message) return value.message;
        return std::strerror(-result);
    }
};

[[noreturn]] void fail(const std::string& what, const BusError& error, int result) {
    throw DomainError(domain, result, what + ": " + error.describe(result));
}

// The system bus, with every method call bounded by `timeout`.
Bus openSystemBus(std::chrono::milliseconds timeout) {
    sd_bus* bus = nullptr;
    int result = sd_bus_open_system(&bus);
    if (result < 0) throw DomainError(domain, result, std::string("The system bus is not reachable: ") + std::strerror(-result));
    Bus owned(bus);
    auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    // The timeout is set in microseconds with a minimum of 1, so 250 ms becomes 250000 and a zero
    // or negative timeout becomes 1.
    sd_bus_set_method_call_timeout(bus, static_cast<uint64_t>(microseconds > 0 ? microseconds : 1));
    return owned;
}

std::string objectProperty(sd_bus* bus, const char* path, const char* interface, const char* name) {
    BusError error;
    sd_bus_message* reply = nullptr;
    int result = sd_bus_get_property(bus, service, path, interface, name, &error.value, &reply, "o");
    if (result < 0) fail(std::string("Reading ") + name + " failed", error, result);
    Message owned(reply);
    const char* value = nullptr;
    result = sd_bus_message_read(reply, "o", &value);
    // A reply read without a path gets -EBADMSG, so the DomainError still carries a negative code.
    if (result < 0 || !value) fail(std::string("Reading ") + name + " failed", error, result < 0 ? result : -EBADMSG);
    return value;
}

double doubleProperty(sd_bus* bus, const std::string& path, const char* name) {
    BusError error;
    double value = 0;
    int result = sd_bus_get_property_trivial(bus, service, path.c_str(), locationInterface, name, &error.value, 'd', &value);
    if (result < 0) fail(std::string("Reading ") + name + " failed", error, result);
    return value;
}

std::chrono::system_clock::time_point timestampProperty(sd_bus* bus, const std::string& path) {
    BusError error;
    sd_bus_message* reply = nullptr;
    int result = sd_bus_get_property(bus, service, path.c_str(), locationInterface, "Timestamp", &error.value, &reply, "(tt)");
    // A missing or unreadable Timestamp does not fail the fix; the current time is used instead.
    if (result < 0) return std::chrono::system_clock::now();
    Message owned(reply);
    uint64_t seconds = 0, microseconds = 0;
    if (sd_bus_message_read(reply, "(tt)", &seconds, &microseconds) < 0) return std::chrono::system_clock::now();
    // The pair holds seconds and microseconds since the system clock's epoch, so (1, 500000) is
    // 1.5 s after it.
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds));
}

Location readLocation(sd_bus* bus, const std::string& path) {
    Location location;
    location.coordinate = {doubleProperty(bus, path, "Latitude"), doubleProperty(bus, path, "Longitude")};
    location.horizontalAccuracy = doubleProperty(bus, path, "Accuracy");
    double altitude = doubleProperty(bus, path, "Altitude");
    // The service marks an unknown altitude with the lowest double.
    if (altitude > -DBL_MAX) location.altitude = altitude;
    // No vertical accuracy is read from the service, so -1 is always stored here.
    location.verticalAccuracy = -1;
    location.timestamp = timestampProperty(bus, path);
    return location;
}

void call(sd_bus* bus, const std::string& path, const char* interface, const char* method) {
    BusError error;
    int result = sd_bus_call_method(bus, service, path.c_str(), interface, method, &error.value, nullptr, "");
    if (result < 0) fail(std::string(method) + " failed", error, result);
}

std::string createClient(sd_bus* bus) {
    BusError error;
    sd_bus_message* reply = nullptr;
    int result = sd_bus_call_method(bus, service, managerPath, managerInterface, "GetClient", &error.value, &reply, "");
    if (result < 0) fail("The location service is not available", error, result);
    Message owned(reply);
    const char* path = nullptr;
    result = sd_bus_message_read(reply, "o", &path);
    if (result < 0 || !path) fail("The location service gave no client", error, result < 0 ? result : -EBADMSG);
    std::string client = path;
    BusError setError;
    // Naming the client and setting its accuracy both happen before locateOnce calls Start. Each
    // setting has its own BusError, so one call's details are not mixed into the next.
    result = sd_bus_set_property(bus, service, client.c_str(), clientInterface, "DesktopId", &setError.value, "s", desktopId);
    if (result < 0) fail("The location client could not be named", setError, result);
    BusError levelError;
    result = sd_bus_set_property(bus, service, client.c_str(), clientInterface, "RequestedAccuracyLevel",
                                 &levelError.value, "u", exactAccuracy);
    if (result < 0) fail("The location accuracy could not be set", levelError, result);
    return client;
}

// Polls the client's Location until it names a fix or the deadline passes.
std::optional<std::string> awaitFix(sd_bus* bus, const std::string& client, Clock::time_point deadline) {
    while (true) {
        std::string path = objectProperty(bus, client.c_str(), clientInterface, "Location");
        // A path of "/" is treated as no fix yet; any other path names the location object to
        // read.
        if (path != "/") return path;
        // Polling stops once another 200 ms sleep would reach the deadline. With 1000 ms left and
        // reads that take no time, reads happen at 0, 200, 400, 600 and 800 ms.
        if (Clock::now() + pollInterval >= deadline) return std::nullopt;
        std::this_thread::sleep_for(pollInterval);
    }
}

}  // namespace

GeoClueClient& GeoClueClient::shared() {
    // One instance serves the whole process and is built on first use; C++ makes the
    // initialization of a function-local static thread-safe.
    static GeoClueClient client;
    return client;
}

Location GeoClueClient::locate(std::chrono::milliseconds timeout) {
    auto fix = flight_.run([timeout] { return locateOnce(timeout); }, timeout);
    // An empty answer from flight_.run is reported as the same timeout error that locateOnce
    // raises.
    if (!fix) throw DomainError(domain, -1, "The location request timed out");
    return *fix;
}

Location GeoClueClient::locateOnce(std::chrono::milliseconds timeout) {
    // The deadline is fixed before the bus is opened, so opening the bus and setting up the client
    // count against the same timeout.
    auto deadline = Clock::now() + timeout;
    Bus bus = openSystemBus(timeout);
    std::string client = createClient(bus.get());
    call(bus.get(), client, clientInterface, "Start");
    std::optional<Location> fix;
    try {
        if (auto path = awaitFix(bus.get(), client, deadline)) fix = readLocation(bus.get(), *path);
    } catch (...) {
        // Stop is attempted on every path after Start, and its DomainError is swallowed so it
        // never hides the fix or the error being rethrown.
        try { call(bus.get(), client, clientInterface, "Stop"); } catch (const DomainError&) {}
        throw;
    }
    try { call(bus.get(), client, clientInterface, "Stop"); } catch (const DomainError&) {}
    // Reached when awaitFix ran out of time and readLocation was never called.
    if (!fix) throw DomainError(domain, -1, "The location request timed out");
    return *fix;
}

bool GeoClueClient::isAvailable(std::chrono::milliseconds timeout) {
    try {
        Bus bus = openSystemBus(timeout);
        BusError error;
        uint32_t level = 0;
        int result = sd_bus_get_property_trivial(bus.get(), service, managerPath, managerInterface,
                                                 "AvailableAccuracyLevel", &error.value, 'u', &level);
        // A failed read and a level of 0 both answer false.
        return result >= 0 && level > 0;
    } catch (const DomainError&) {
        // openSystemBus throws DomainError when the bus cannot be reached, and that case also
        // answers false.
        return false;
    }
}

}  // namespace brimlet
