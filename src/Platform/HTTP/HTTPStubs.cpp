// Placeholder definitions so the rest of the system links while the HTTP
// server layer is being written; every one of them is replaced by the real
// implementation in its own file.
#include <stdexcept>

#include "Platform/HTTP/CORSMiddleware.h"
#include "Platform/HTTP/HTTPApplication.h"
#include "Platform/HTTP/HTTPFields.h"
#include "Platform/HTTP/HTTPMethod.h"
#include "Platform/HTTP/LoopbackGuardMiddleware.h"
#include "Platform/HTTP/RequestLoggingMiddleware.h"
#include "Platform/HTTP/ServiceGroup.h"

namespace brimlet {

// Keeps the given pairs in their order. first and contains report nothing found, whatever was
// stored, so every lookup by name misses.
HTTPFields::HTTPFields(std::initializer_list<std::pair<std::string, std::string>> fields) : fields_(fields) {}
std::optional<std::string> HTTPFields::first(std::string_view) const { return std::nullopt; }
bool HTTPFields::contains(std::string_view) const { return false; }
// set and add both append, so a set with a name already present leaves two entries.
void HTTPFields::set(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
void HTTPFields::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
void HTTPFields::remove(std::string_view) {}
// Names compare byte for byte here, so "host" and "Host" differ.
bool HTTPFields::namesMatch(std::string_view a, std::string_view b) { return a == b; }

// Every method text maps to HTTPMethod::other, which the route table never matches. Every method
// and every status renders as empty text.
HTTPMethod httpMethodFromString(std::string_view) { return HTTPMethod::other; }
std::string_view toString(HTTPMethod) { return ""; }
std::string_view HTTPResponse::reasonPhrase(int) { return ""; }

void HTTPRouter::addMiddleware(HTTPMiddleware middleware) { middleware_.push_back(std::move(middleware)); }
void HTTPRouter::add(HTTPMethod method, std::string path, HTTPHandler handler) {
    routes_.push_back({method, std::move(path), std::move(handler)});
}
// Returns an empty std::function; calling it throws std::bad_function_call.
HTTPHandler HTTPRouter::buildResponder() const { return {}; }

struct HTTPApplication::State {};
HTTPApplication::HTTPApplication(asio::any_io_executor, HTTPHandler, Configuration, ComponentLogger) {}
HTTPApplication::~HTTPApplication() = default;
// Awaiting run raises std::runtime_error, and boundPort reports 0.
asio::awaitable<void> HTTPApplication::run() { throw std::runtime_error("HTTP server not available"); co_return; }
void HTTPApplication::requestGracefulShutdown() {}
unsigned short HTTPApplication::boundPort() const { return 0; }

struct ServiceGroup::State {};
ServiceGroup::ServiceGroup(asio::any_io_executor, std::vector<std::shared_ptr<Service>>, std::vector<int>, ComponentLogger) {}
// Awaiting the group's run raises the same error, so no service is started.
asio::awaitable<void> ServiceGroup::run() { throw std::runtime_error("HTTP server not available"); co_return; }
void ServiceGroup::triggerGracefulShutdown() {}

// Each middleware factory here returns an empty function, and both loopback checks answer false
// for any input.
HTTPMiddleware makeCORSMiddleware(CORSConfiguration) { return {}; }
HTTPMiddleware makeLoopbackGuardMiddleware() { return {}; }
bool isLoopbackHost(const std::string&) { return false; }
bool isLoopbackOrigin(const std::string&) { return false; }
HTTPMiddleware makeRequestLoggingMiddleware(ComponentLogger, LogLevel) { return {}; }

}  // namespace brimlet
