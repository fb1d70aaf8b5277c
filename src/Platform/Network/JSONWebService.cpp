/*
 * Sends GET requests to one JSON service and turns each failure into a DomainError of that
 * service's domain. A request first waits for its turn at the spacer, when one is kept, and then
 * goes through URLSession. A transport error becomes code -1. Any HTTP status comes back with the
 * body parsed leniently, for the caller to judge and pass to fail.
 */
#include "Platform/Network/JSONWebService.h"

#include "Platform/Foundation/DomainError.h"
#include "Platform/Network/JSONWebServiceAnswer.h"
#include "Platform/Network/RequestSpacer.h"
#include "Platform/Network/URLSession.h"
#include "Platform/Network/URLSessionError.h"

namespace brimlet {
namespace {

const std::string userAgent = std::string("Brimlet/") + BRIMLET_SHORT_VERSION + " (desktop assistant tools; Linux)";

}  // namespace

JSONWebService::JSONWebService(std::string baseURL, std::string name, std::string domain, RequestSpacer* spacer)
    : baseURL_(std::move(baseURL)), name_(std::move(name)), domain_(std::move(domain)) {
    // Loopback services are never spaced: spacer_ stays null for them, so get never waits.
    if (!URLSession::isLoopback(baseURL_)) spacer_ = spacer;
}

JSONWebService::Answer JSONWebService::get(const std::string& path, const URLQuery::Items& items) const {
    URLRequest request{URLQuery::make(baseURL_, path, items), {{"User-Agent", userAgent}, {"Accept", "application/json"}}};
    if (spacer_) waitForTurn();
    URLResponse response;
    try {
        response = URLSession::get(request);
    } catch (const URLSessionError& error) {
        throw DomainError(domain_, -1, "The " + name_ + " could not be reached: " + error.what());
    }
    // Parsing with exceptions off gives a discarded value for a body that is not JSON, instead of
    // throwing.
    return {response.status, nlohmann::json::parse(response.body, nullptr, false)};
}

// A request that may not be sent is not: one whose caller has gone, and one
// that would wait behind as many others as the service's line holds.
void JSONWebService::waitForTurn() const {
    switch (spacer_->waitForTurn()) {
    case RequestSpacer::Turn::taken: return;
    case RequestSpacer::Turn::givenUp:
        throw DomainError(domain_, -1, "The request to the " + name_ + " was given up: its caller has gone");
    case RequestSpacer::Turn::busy:
        throw DomainError(domain_, -1, "The " + name_ + " is busy: too many requests are waiting for their turn");
    }
}

void JSONWebService::fail(const Answer& answer, const std::string& message) const {
    // A message on a 200 answer means the body itself was unusable, so the code is -1 rather than
    // the success status.
    if (!message.empty()) throw DomainError(domain_, answer.status == 200 ? -1 : answer.status, message);
    throw DomainError(domain_, answer.status, "The " + name_ + " answered with HTTP status " + std::to_string(answer.status));
}

void JSONWebService::fail(const std::string& message) const { throw DomainError(domain_, -1, message); }

}  // namespace brimlet
